// The generated stages around the play: the edge walls that throw a monster back, the land
// beyond them that is only to be seen, the things that turn, the sound of the player's steps.
#include <functional>
#include <string>
#include <vector>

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
#include "platform/geometry/MeshRenderer.hpp"
#include "world/KnocksBackOnImpact.hpp"
#include "world/Rotator.hpp"
#include "world/WorldTestScene.hpp"

namespace mega::test {
namespace {

// Runs each test once per stage name. SetUp loads that stage into the scene and finds the player's
// Character. The tests then query the loaded scene, either striking the walls, comparing sound
// volumes or walking the outskirts tree and stepping time.
class StageEdgeTest : public WorldTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The base SetUp comes first because it puts the in-memory store and the real assets in place
    // before the stage loads. A missing player is a fatal failure here, so the test body is
    // skipped and may use `player` unchecked.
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
        // All four walls share one player, and the main strike on the previous wall leaves this
        // true. Without the reset, the tail check would fail from the second wall on.
        dash.isDash = false;
        wall->destructible->ToDamage(*player, 10, hit, DamageType::Additional);
        EXPECT_FALSE(dash.isDash) << "a tail strike does nothing";
        wall->destructible->ToDamage(*player, 10, hit, DamageType::Main);
        EXPECT_TRUE(dash.isDash);
        // Knockback runs opposite to the facing: a forward of (0, 0, 1) needs a moveDirection.z
        // near -1. Height is not compared.
        Vector3 forward = player->transform().forward();
        EXPECT_NEAR(dash.moveDirection.x, -forward.x, 1e-4f);
        EXPECT_NEAR(dash.moveDirection.z, -forward.z, 1e-4f);
    }
}

TEST_P(StageEdgeTest, ThePlayersStepsAreHeardQuieterThanTheRest) {
    CharacterAnimationManager& animation = *player->characterAnimationManager;
    ASSERT_TRUE(animation.audioManager.Exists());
    const AudioManager& board = *animation.audioManager;
    // An empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(board.walk.empty());
    for (const auto& step : board.walk) EXPECT_LT(step->volume, board.buildKick[0]->volume);
}

TEST_P(StageEdgeTest, TheOutskirtsAreSceneryOnlyAndSomeOfItTurns) {
    GameObject* outskirts = scene.Find("Outskirts");
    ASSERT_NE(outskirts, nullptr);
    std::vector<Rotator*> rotators;
    int pieces = 0;
    // A std::function rather than `auto`, since the lambda calls itself by name to descend through
    // the children.
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        for (auto& c : o.components()) {
            const std::string type = c->TypeName();
            EXPECT_TRUE(type == "Transform" || type == "MeshRenderer" || type == "Rotator")
                << o.name() << " has a " << type << ": the outskirts are not to be walked on, hit or paid for";
            if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
                EXPECT_FALSE(r->castShadows) << o.name();
                // Counts renderers, not objects, so pure grouping nodes add nothing to the total.
                ++pieces;
            }
            if (auto* r = dynamic_cast<Rotator*>(c.get())) rotators.push_back(r);
        }
        for (auto& child : o.children()) visit(*child);
    };
    visit(*outskirts);
    EXPECT_GT(pieces, 300);
    ASSERT_GE(rotators.size(), 3u) << "a wheel, a carousel and wind turbines";
    std::vector<Quaternion> before;
    // Saved in the order of `rotators`, so index i pairs the same object before and after the run.
    for (Rotator* r : rotators) before.push_back(r->transform().rotation());
    Run(1);
    // Angle gives the shortest turn between two rotations, at most 180 degrees, so a rotator
    // making a full circle in this second would read near 0 and fail.
    for (size_t i = 0; i < rotators.size(); ++i)
        EXPECT_GT(Quaternion::Angle(before[i], rotators[i]->transform().rotation()), 5) << rotators[i]->gameObject().name();
}

// Test names cannot hold the space in "Level 1", hence the mapping by index. A third stage would
// need its own branch, or it would repeat the name "Level2".
INSTANTIATE_TEST_SUITE_P(Stages, StageEdgeTest, ::testing::Values("Level 1", "Level 2"),
                         [](const auto& info) { return info.index == 0 ? "Level1" : "Level2"; });

}  // namespace
}  // namespace mega::test
