// When a script's screenshots are taken: at once, or a little into the moment they wait for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ShotMoments.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/ui/Canvas.hpp"
#include "ui/GameResultMenu.hpp"
#include "world/CarDestroyEffector.hpp"

namespace mega {
namespace {

using Files = std::vector<std::string>;

// Arms screenshot commands and asks at chosen times which files are due. A shot without a moment
// is due at once, while one with a moment waits for its event or state and then a little longer.
// Due hands a file over and forgets it, and Waiting names those still held. Times are plain
// arguments, so no test has to run frames, but the order of arming, event and Due calls matters.
InputCommand Shot(const std::string& file, const std::string& moment = "") {
    InputCommand c;
    c.kind = InputCommand::Kind::Shot;
    c.text = file;
    c.target = moment;
    return c;
}

struct ShotMomentsTest : ::testing::Test {
    Scene scene;
    ShotMoments moments;
    void SetUp() override {
        Scene::SetCurrent(&scene);
        scene.CreateGameObject("Camera").AddComponent<Camera>();  // looks along +z from the origin
    }
    // The fixture's scene is destroyed after this, so the current scene must not go on pointing at
    // it.
    void TearDown() override { Scene::SetCurrent(nullptr); }
    CarDestroyEffector& Vehicle(Vector3 at) {
        GameObject& o = scene.CreateGameObject("car");
        o.transform().SetPosition(at);
        return o.AddComponent<CarDestroyEffector>();
    }
};

TEST_F(ShotMomentsTest, APlainShotIsTakenAtOnceAndAWreckOnScreenNearTheTopOfItsJump) {
    moments.Arm(Shot("now.png"), 1, scene);
    moments.Arm(Shot("wreck.png", "wreck"), 1, scene);
    EXPECT_EQ(moments.Due(1, scene), Files{"now.png"});
    CarDestroyEffector::Wrecked.Invoke(Vehicle({40, 0, 10}), NPCType::PoliceCar_Lvl1);  // out of view
    // A sideways offset of 8 at depth 10 is too far from the middle to count. Neither rejected
    // wreck uses up the shot, which stays armed for the next one.
    CarDestroyEffector::Wrecked.Invoke(Vehicle({8, 0, 10}), NPCType::PoliceCar_Lvl1);  // near the edge
    EXPECT_TRUE(moments.Due(2, scene).empty());
    EXPECT_TRUE(moments.Due(3, scene).empty());
    CarDestroyEffector::Wrecked.Invoke(Vehicle({0, 0, 10}), NPCType::PoliceCar_Lvl1);
    EXPECT_TRUE(moments.Due(4, scene).empty());
    EXPECT_TRUE(moments.Due(4.4, scene).empty());
    // Together with the empty result at 4.4, this pins the end of the wait to within 0.05 seconds.
    EXPECT_EQ(moments.Due(4.45, scene), Files{"wreck.png"});
    EXPECT_TRUE(moments.Waiting().empty());
}

TEST_F(ShotMomentsTest, AResultsShotWaitsForTheBoardAndOneThatNeverCameIsReported) {
    GameObject& panel = scene.CreateGameObject("results");
    auto& board = panel.AddComponent<GameResultMenu>();
    board.canvas = RefTo(&panel.AddComponent<Canvas>());
    // Hidden before the shot is armed, so that the board's later appearance is what starts the
    // wait.
    board.Hide();
    moments.Arm(Shot("results.png", "results"), 0, scene);
    moments.Arm(Shot("up.png", "levelup"), 0, scene);
    EXPECT_TRUE(moments.Due(5, scene).empty());
    board.Show();
    // The board is up but the picture is not yet due: it comes with the call at 7.
    EXPECT_TRUE(moments.Due(6, scene).empty());
    EXPECT_EQ(moments.Due(7, scene), Files{"results.png"});
    EXPECT_EQ(moments.Waiting(), Files{"up.png (on levelup)"}) << "no player, no level-up";
}

}  // namespace
}  // namespace mega
