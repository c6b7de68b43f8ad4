// The button pulse: linear there and back, each way in `duration` seconds of frame time.
#include <gtest/gtest.h>

#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/ui/RectTransform.hpp"
#include "ui/UIPulsar.hpp"

namespace mega {
namespace {

// Checks a scale pulse between (1, 1, 1) and (1.2, 1.2, 1) by ticking the scene with chosen frame
// times and reading the element's transform. The pulsar and its element share one object, and the
// fields are set between BeginLoad and EndLoad. Time is global state, so the fixture resets it
// before and after each test.
class UIPulsarTest : public ::testing::Test {
protected:
    UIPulsarTest() {
        Time::Reset();
        scene.BeginLoad();
        auto& button = scene.CreateGameObject("button");
        element = &button.AddComponent<RectTransform>();
        pulsar = &button.AddComponent<UIPulsar>();
        pulsar->pulsarObject = RefTo(element);
        pulsar->normalScale = {1, 1, 1};
        pulsar->targetScale = {1.2f, 1.2f, 1};
        pulsar->duration = 0.5f;
        scene.EndLoad();
    }
    ~UIPulsarTest() override { Time::Reset(); }
    Vector3 Scale() const { return element->transform().localScale(); }

    Scene scene;
    RectTransform* element = nullptr;
    UIPulsar* pulsar = nullptr;
};

TEST_F(UIPulsarTest, GrowsThenShrinksReachingEachEndOnTheFrameThatEndsTheHalfCycle) {
    // The scale gains 0.2 in 0.5 s, so a quarter of the way, at 0.125 s, it is 1.05. At 0.5 s it
    // is 1.2 and the flag has already turned.
    struct Step {
        float elapsed;  // seconds since creation
        float xy;
        bool growing;   // isAddMode after the frame
    } steps[] = {{0.125f, 1.05f, true}, {0.25f, 1.1f, true},  {0.5f, 1.2f, false},
                 {0.75f, 1.1f, false},  {1.0f, 1.0f, true},   {1.25f, 1.1f, true}};
    float elapsed = 0;
    for (const Step& s : steps) {
        // 0.125 is exact in binary, so the sum meets each table value exactly and no extra frame
        // slips in.
        while (elapsed < s.elapsed) {
            scene.Tick(0.125f);
            elapsed += 0.125f;
        }
        EXPECT_NEAR(Scale().x, s.xy, 1e-5f) << s.elapsed;
        EXPECT_NEAR(Scale().y, s.xy, 1e-5f) << s.elapsed;
        EXPECT_FLOAT_EQ(Scale().z, 1) << s.elapsed;
        EXPECT_EQ(pulsar->isAddMode, s.growing) << s.elapsed;
    }
}

TEST_F(UIPulsarTest, AFrameLongerThanTheHalfCycleJumpsToItsEndAndFlipsOnce) {
    // Raised first, so that the 2 s frame is not cut short.
    Time::SetMaximumDeltaTime(10);
    scene.Tick(2.0f);
    EXPECT_NEAR(Scale().x, 1.2f, 1e-6f);
    EXPECT_FALSE(pulsar->isAddMode);
    EXPECT_FLOAT_EQ(pulsar->currentTimer, 0.5f) << "the overshoot is dropped";
}

TEST_F(UIPulsarTest, AnInactiveElementHoldsItsScaleAndContinuesLater) {
    scene.Tick(0.25f);
    pulsar->gameObject().SetActive(false);
    // This quarter second must not count: 1.1 is held, and only the next active 0.25 s reaches
    // 1.2.
    scene.Tick(0.25f);
    pulsar->gameObject().SetActive(true);
    EXPECT_NEAR(Scale().x, 1.1f, 1e-5f);
    scene.Tick(0.25f);
    EXPECT_NEAR(Scale().x, 1.2f, 1e-5f);
}

}  // namespace
}  // namespace mega
