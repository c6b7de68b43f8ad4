// The generated stages around the play: the edge walls that throw a monster back, the sound of
// the player's steps.
#include <string>

#include "characters/Character.hpp"
#include "characters/CharacterAnimationManager.hpp"
#include "characters/Dash.hpp"
#include "effects/AudioManager.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/Collision.hpp"
#include "world/Destructible.hpp"
#include "world/InvisibleWall.hpp"
#include "world/KnocksBackOnImpact.hpp"
#include "world/WorldTestScene.hpp"

namespace mega::test {
namespace {

class StageEdgeTest : public WorldTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        StageLoader::LoadStage(scene, GetParam());
        player = scene.FindObjectOfType<Character>();
        ASSERT_NE(player, nullptr);
    }
    Character* player = nullptr;
};

TEST_P(StageEdgeTest, EveryEdgeWallThrowsBackAMonsterThatStrikesItAndIgnoresItsTail) {
    auto walls = scene.FindObjectsOfType<InvisibleWall>();
    ASSERT_EQ(walls.size(), 4u);
    for (InvisibleWall* wall : walls) {
        ASSERT_TRUE(wall->destructible.Exists() && wall->knocksBackOnImpact.Exists());
        EXPECT_EQ(wall->gameObject().layer(), scene.settings().LayerIndex("Wall"));
        Collision hit{};
        Dash& dash = *player->dash;
        dash.isDash = false;
        wall->destructible->ToDamage(*player, 10, hit, DamageType::Additional);
        EXPECT_FALSE(dash.isDash) << "a tail strike does nothing";
        wall->destructible->ToDamage(*player, 10, hit, DamageType::Main);
        EXPECT_TRUE(dash.isDash);
        Vector3 forward = player->transform().forward();
        EXPECT_NEAR(dash.moveDirection.x, -forward.x, 1e-4f);
        EXPECT_NEAR(dash.moveDirection.z, -forward.z, 1e-4f);
    }
}

TEST_P(StageEdgeTest, ThePlayersStepsAreHeardQuieterThanTheRest) {
    CharacterAnimationManager& animation = *player->characterAnimationManager;
    ASSERT_TRUE(animation.audioManager.Exists());
    const AudioManager& board = *animation.audioManager;
    ASSERT_FALSE(board.walk.empty());
    for (const auto& step : board.walk) EXPECT_LT(step->volume, board.buildKick[0]->volume);
}

INSTANTIATE_TEST_SUITE_P(Stages, StageEdgeTest, ::testing::Values("Level 1", "Level 2"),
                         [](const auto& info) { return info.index == 0 ? "Level1" : "Level2"; });

}  // namespace
}  // namespace mega::test
