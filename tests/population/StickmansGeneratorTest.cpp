// Crowds: crushed or lost main stickmen come back at the screen's edge, minor ones go for good.
#include <gtest/gtest.h>

#include "characters/CameraVisibilityChecker.hpp"
#include "characters/Character.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/tween/TweenEngine.hpp"
#include "population/Stickman.hpp"
#include "population/StickmansGenerator.hpp"
#include "support/RealAssetsStage.hpp"
#include "world/Destructible.hpp"
#include "world/DestructionReward.hpp"
#include "world/Health.hpp"

namespace mega {
namespace {

// A camera high over a wide ground, looking away from the origin where stickmen are made, the
// crowd generator, and a monster to do the crushing.
const char* kStage = R"({"settings": {"layers": ["Default", "Ground", "Stickman", "Monster"],
                                      "ignoredLayerPairs": [["Stickman", "Stickman"]], "navWalkableLayers": []}, "objects": [
  {"id": "camera", "name": "Camera", "position": [0, 30, 10], "rotation": [45, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 50}]},
  {"id": "ground", "name": "Ground", "layer": "Ground", "position": [0, 0, 0],
   "components": [{"type": "BoxCollider", "size": [300, 1, 300], "center": [0, -0.5, 0]}]},
  {"id": "levels", "name": "Levels", "components": [{"type": "LevelsDataStorage", "levelDatas": [
    {"mainDamage": 10, "additionalDamage": 1, "speed": 5, "dashForce": 1, "experienceToNextLevel": 1000,
     "characterScale": 1}]}]},
  {"id": "monster", "template": "templates/PlayerMonster.json", "position": [40, 0, 40],
   "components": [{"type": "Growth", "levelsDataStorage": {"ref": "levels"}}]},
  {"id": "crowds", "name": "StickmansGenerator", "components": [{"type": "StickmansGenerator",
    "stickmanTemplate": "templates/Stickman.json", "maxStickmansCount": 1, "mainCamera": {"ref": "camera"},
    "spawnLayer": ["Ground"]}]}
]})";

// Each test gets a freshly loaded stage that already holds one main stickman, so stickmans[0] can
// be used without further set-up. The three pointers refer to components of that stage and are
// looked up again for each test.
class CrowdTest : public test::RealAssetsStage {
protected:
    void SetUp() override {
        LoadStage(kStage, "crowds.json", 11);
        crowds = Get<StickmansGenerator>("crowds");
        camera = Get<Camera>("camera");
        crusher = Get<Character>("monster");
        scene.Tick(kFrame);
    }
    // Accepts a point at or just past the screen's border, in viewport units where the screen
    // spans 0 to 1. The 0.001 margin keeps rounding from turning a point on the edge into an
    // inside one: (1.0, 0.5) passes, (0.5, 0.5) is inside and (1.06, 0.5) is too far out. The v.z
    // test drops points behind the camera, which can project to the same coordinates.
    bool OnEdgeBand(const Stickman& s) const {
        Vector3 v = camera->WorldToViewportPoint(s.transform().position());
        bool inside = v.x > 0.001f && v.x < 0.999f && v.y > 0.001f && v.y < 0.999f;
        return v.z > 0 && !inside && v.x >= -0.05f && v.x <= 1.05f && v.y >= -0.05f && v.y <= 1.05f;
    }
    // One point more than full health, so a single call is enough whatever health is left. The
    // crusher is passed along because the experience goes to it.
    void Crush(Stickman& s) { s.health->ToDamage(*crusher, s.health->startHp + 1); }

    StickmansGenerator* crowds = nullptr;
    Camera* camera = nullptr;
    Character* crusher = nullptr;
};

TEST_F(CrowdTest, TheFirstMainStickmanStartsAtTheScreensEdge) {
    ASSERT_EQ(crowds->stickmans.size(), 1u);
    Frames(2);  // the first physics step reports it out of view and places it
    Vector3 p = crowds->stickmans[0]->transform().position();
    EXPECT_TRUE(OnEdgeBand(*crowds->stickmans[0])) << p << " seen at " << camera->WorldToViewportPoint(p);
}

TEST_F(CrowdTest, ACrushedMainStickmanPaysEveryTimeAndComesBackWhole) {
    Frames(2);
    Stickman& s = *crowds->stickmans[0];
    int reward = s.destructionReward->Experience();
    for (int round = 1; round <= 2; ++round) {
        // The origin is outside the edge band, so the edge check below can pass only if the crush
        // itself moved the stickman.
        s.transform().SetPosition({0, 0, 0});
        Crush(s);
        EXPECT_EQ(crusher->GetTotalExperience(), reward * round);
        // No frame runs between the hit and these checks: placing and healing must both be done by
        // the time the damage call returns.
        EXPECT_TRUE(OnEdgeBand(s));
        EXPECT_EQ(s.health->hp, s.health->startHp);
        EXPECT_TRUE(crowds->stickmans[0].Exists());
    }
}

TEST_F(CrowdTest, MinorStickmenJumpOutThenGoWhenCrushedOrOutOfView) {
    // The two corners give a height of 30, yet the stickmen must start at y = 0: only x and z of
    // the box choose the spot.
    crowds->AddMinorStickmans(5, {10, 30, 50}, {14, 30, 56});
    ASSERT_EQ(crowds->stickmans.size(), 6u);
    // Index 0 is the main stickman from the stage, so the minor ones are 1 to 5.
    for (size_t i = 1; i < 6; ++i) {
        Vector3 p = crowds->stickmans[i]->transform().position();
        EXPECT_TRUE(p.x >= 10 && p.x <= 14 && p.z >= 50 && p.z <= 56 && p.y == 0) << p;
    }
    Frames(70);  // the 1.2 s jump lands up to 4 units out
    for (size_t i = 1; i < 6; ++i) {
        if (!crowds->stickmans[i]) continue;
        Vector3 p = crowds->stickmans[i]->transform().position();
        // The start box widened by the 4 unit jump on each side: x from 10 - 4 to 14 + 4, z from
        // 50 - 4 to 56 + 4.
        EXPECT_TRUE(p.x >= 6 && p.x <= 18 && p.z >= 46 && p.z <= 60) << p;
        EXPECT_FALSE(crowds->stickmans[i]->withEmoji);
    }
    Stickman& crushed = *crowds->stickmans[1];
    Crush(crushed);
    // The total equals one reward, so nothing but this crush has paid. The reward can still be
    // read because the object goes away in the next frame.
    EXPECT_EQ(crusher->GetTotalExperience(), crushed.destructionReward->Experience());
    Frames(1);
    EXPECT_FALSE(crowds->stickmans[1].Exists());

    crowds->stickmans[2]->transform().SetPosition({0, 0, 500});  // far out of view
    Frames(2);
    EXPECT_FALSE(crowds->stickmans[2].Exists());
}

TEST_F(CrowdTest, MainAndAdditionalHitsBothLowerHealth) {
    Stickman& s = *crowds->stickmans[0];
    float full = s.health->hp;
    Collision hit{};
    s.destructible->ToDamage(*crusher, 1, hit, DamageType::Additional);
    s.destructible->ToDamage(*crusher, 1, hit, DamageType::Main);
    EXPECT_EQ(s.health->hp, full - 2);
}

TEST_F(CrowdTest, EmojisNeverShowWithZeroChance) {
    Stickman& s = *crowds->stickmans[0];
    s.emojiChance = 0;
    // The timer runs out within the first few of the ten frames. A draw that fails must leave it
    // at or below zero, where a restarted wait would read above zero.
    s.currentTimer = 0.05f;
    Frames(10);
    EXPECT_LE(s.currentTimer, 0) << "the draw repeats every frame";
}

}  // namespace
}  // namespace mega
