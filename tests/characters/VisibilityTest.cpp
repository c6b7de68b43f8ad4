// The camera visibility test and the experience trickle that rivals hang on it.
#include "characters/CameraVisibilityChecker.hpp"
#include "characters/MonsterScene.hpp"
#include "platform/camera/Camera.hpp"
#include "progression/ExperienceAutoUpper.hpp"

namespace mega::test {
namespace {

// Checks the view rule at three levels: the bare viewport comparison, a checker that raises its
// events from the physics steps, and a rival whose experience trickle follows those events. The
// fixture adds a camera at height 2 to the monster scene; unrotated, it looks along +z, so objects
// at positive z are in view and those at negative z are behind it. Nothing is reported until the
// checker has been given the camera.
TEST(CameraVisibilityRule, BoundsAreInclusiveAndBehindIsOutside) {
    struct Case {
        Vector3 viewport;
        Vector2 min, max;
        bool outside;
    };
    const Vector2 lo{0, 0}, hi{1, 1};
    // With lo for both bounds the window shrinks to a single point: (0, 0) still counts as inside
    // and 0.01 is already out. Depth is tested apart from the window, so z = 0 is inside and a
    // negative z is outside even at the centre.
    const Case cases[] = {
        {{1, 0.5f, 5}, lo, hi, false},      {{1.01f, 0.5f, 5}, lo, hi, true},  {{0, 0, 5}, lo, hi, false},
        {{-0.01f, 0.5f, 5}, lo, hi, true},  {{0.5f, 1, 5}, lo, hi, false},     {{0.5f, 1.01f, 5}, lo, hi, true},
        {{0.5f, -0.01f, 5}, lo, hi, true},  {{0.5f, 0.5f, 0}, lo, hi, false},  {{0.5f, 0.5f, -0.1f}, lo, hi, true},
        {{0, 0, 3}, lo, lo, false},         {{0.01f, 0, 3}, lo, lo, true},     {{0, 0, -3}, lo, lo, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.x << ", " << c.viewport.y << ", " << c.viewport.z);
        EXPECT_EQ(CameraVisibilityChecker::IsOutside(c.viewport, c.min, c.max), c.outside);
    }
}

class VisibilityTest : public MonsterScene {
protected:
    void SetUp() override {
        MonsterScene::SetUp();
        GameObject& eye = scene.CreateGameObject("Camera");
        eye.transform().SetPosition({0, 2, 0});
        camera = &eye.AddComponent<Camera>();
    }
    Camera* camera = nullptr;
};

// Every physics step reports, repeats included; nothing before Initialize.
TEST_F(VisibilityTest, ReportsEveryPhysicsStep) {
    GameObject& owner = scene.CreateGameObject("Owner");
    owner.transform().SetPosition({0, 2, -10});  // behind the camera
    auto& checker = owner.AddComponent<CameraVisibilityChecker>();
    checker.maxSpawnPosition = {1, 1};
    int hided = 0, showed = 0;
    Transform* payload = nullptr;
    checker.Hided.Subscribe([&](Transform& t) { ++hided, payload = &t; });
    checker.Showed.Subscribe([&](Transform&) { ++showed; });
    // Both subscriptions are in place before these frames, so a zero sum means that neither event
    // fired.
    Frames(3);
    EXPECT_EQ(hided + showed, 0);

    checker.Initialize(RefTo(camera));
    Frames(3);
    // One report per frame, which holds only while each frame runs exactly one physics step.
    EXPECT_EQ(hided, 3);
    EXPECT_EQ(payload, &owner.transform());
    // Same height as the camera and straight ahead, so the owner lands in the middle of the view.
    owner.transform().SetPosition({0, 2, 10});
    Frames(2);
    EXPECT_EQ(showed, 2);
    EXPECT_EQ(hided, 3);
}

// A rival trickles only while hidden; a long frame pays once; coming into view stops it and
// leaving it again restarts a full one-second wait.
TEST_F(VisibilityTest, RivalTricklesOnlyWhileHidden) {
    Bot& rival = SpawnRival({0, 0, 20});
    // The level table is in place only after a first frame, and experience is paid against it.
    Frames(1);
    rival.SetMainCamera(RefTo(camera));
    ExperienceAutoUpper& trickle = *rival.ExperienceAutoUpper();
    const int pay = trickle.baseExperiencePerSecond;
    Frames(100);
    EXPECT_FALSE(trickle.isActive);
    EXPECT_EQ(rival.GetTotalExperience(), 0);

    // Turning the camera half round puts the rival behind it without moving the rival.
    camera->transform().SetEulerAngles({0, 180, 0});
    Frames(1);
    EXPECT_TRUE(trickle.isActive);
    // The wait starts at a full second and already loses one frame in the frame that hides the
    // rival.
    EXPECT_FLOAT_EQ(trickle.currentTimer, 1 - kFrame);
    Frames(50);
    EXPECT_EQ(rival.GetTotalExperience(), pay);

    // Raises the cap on a frame's length above 2.5 seconds, so the long frame below reaches the
    // timer whole.
    Time::SetMaximumDeltaTime(3);
    scene.Tick(2.5f);
    EXPECT_EQ(rival.GetTotalExperience(), 2 * pay);
    // The rest of the long frame is dropped: the timer is back at a full second, not at a
    // remainder.
    EXPECT_FLOAT_EQ(trickle.currentTimer, 1);

    camera->transform().SetEulerAngles({0, 0, 0});
    Frames(100);
    EXPECT_EQ(rival.GetTotalExperience(), 2 * pay);
}

}  // namespace
}  // namespace mega::test
