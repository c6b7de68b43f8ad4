// A fire burns for its duration, then goes out by itself and stops its particles.
#include <gtest/gtest.h>

#include "effects/FireEffectController.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"

namespace mega {
namespace {

// Checks a fire controller's cycle: idle after loading, burning from Play until its countdown
// ends, and idle again after Stop. SetUp puts a looping particle system and its controller on one
// object within a single load phase, so the particles would not end by themselves. The tests then
// tick the scene by hand and compare the controller's state with what the particles do.
class FireTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        GameObject& go = scene.CreateGameObject("Fire");
        scene.BeginLoad();
        particle = &go.AddComponent<ParticleSystem>();
        particle->looping = true;
        particle->playOnAwake = true;  // the controller must still start idle
        fire = &go.AddComponent<FireEffectController>();
        fire->particle = RefTo(particle);
        scene.EndLoad();
    }
    Scene scene;
    ParticleSystem* particle = nullptr;
    FireEffectController* fire = nullptr;
};

TEST_F(FireTest, StartsIdleWithParticlesStopped) {
    EXPECT_FALSE(fire->IsFireing());
    EXPECT_FALSE(particle->isEmitting());
}

TEST_F(FireTest, BurnsUntilTheFrameItsTimeRunsOut) {
    fire->Play(1.f);
    EXPECT_TRUE(fire->IsFireing());
    EXPECT_TRUE(particle->isEmitting());
    // Quarter-second frames keep the countdown exact: 0.75, 0.5, 0.25 left, then 0.
    for (int frame = 1; frame <= 3; ++frame) {
        scene.Tick(0.25f);
        EXPECT_TRUE(fire->IsFireing()) << "frame " << frame;
    }
    scene.Tick(0.25f);
    EXPECT_FALSE(fire->IsFireing());
    EXPECT_FALSE(particle->isEmitting());
}

TEST_F(FireTest, PlayOnABurningFireRestartsItsTimer) {
    fire->Play(0.5f);
    scene.Tick(0.25f);
    fire->Play(1.f);
    // The second Play came with 0.25 s left and set a full second. Three frames leave 0.25 again,
    // where the first timer would have ended after one.
    for (int frame = 0; frame < 3; ++frame) scene.Tick(0.25f);
    EXPECT_TRUE(fire->IsFireing());
    scene.Tick(0.25f);
    EXPECT_FALSE(fire->IsFireing());
}

TEST_F(FireTest, StopOnAnIdleFireStopsTheParticlesAgain) {
    // Started past the controller, so the particles emit while the fire counts as idle. Stop must
    // not return early on an idle fire.
    particle->Play();
    fire->Stop();
    EXPECT_FALSE(fire->IsFireing());
    EXPECT_FALSE(particle->isEmitting());
    scene.Tick(0.25f);
    EXPECT_FALSE(fire->IsFireing());
}

}  // namespace
}  // namespace mega
