// The building between the camera and the player's monster turns see-through, one at a time,
// whatever part of the monster it hides and whatever small or invisible thing stands before it.
#include <gtest/gtest.h>

#include "camera/LookTroughBuildings.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"

namespace mega {
namespace {

constexpr float kFrame = 0.05f;

// The camera looks down the z axis at the monster; buildings stand on that line at z = -10 and
// z = -5 (the nearer one), and the ground lies under everything.
const char* kStage = R"({"settings": {"layers": ["Default", "Ground", "Building", "Monster", "Wall", "Stickman"]}, "objects": [
  {"id": "camera", "name": "Camera", "position": [0, 1, -20], "components": [{"type": "Camera"}]},
  {"id": "ground", "name": "Ground", "layer": "Ground", "position": [0, -1, 0],
   "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
  {"id": "monster", "name": "Monster", "layer": "Monster", "position": [0, 1, 0],
   "components": [{"type": "SphereCollider", "radius": 0.5}]},
  {"id": "near", "name": "Near", "layer": "Building", "position": [0, 1, -10], "components": [
    {"type": "MeshRenderer", "mesh": "box", "material": "Buildings/Building_Default"},
    {"type": "BoxCollider", "size": [2, 4, 2]}, {"type": "Building"}]},
  {"id": "far", "name": "Far", "layer": "Building", "position": [0, 1, -5], "components": [
    {"type": "MeshRenderer", "mesh": "box", "material": "Buildings/Building_Default"},
    {"type": "BoxCollider", "size": [2, 4, 2]}, {"type": "Building"}]},
  {"id": "look", "name": "LookTroughBuildings", "components": [{"type": "LookTroughBuildings",
    "_transparentMat": "Buildings/Building_Transparent", "_defaultMat": "Buildings/Building_Default",
    "playerTransform": {"ref": "monster", "component": "Transform"}, "_mainCamera": {"ref": "camera"}}]}
]})";

// The game's camera: high behind the monster looking steeply down at it. The monster (drawn
// 3.6 high, its tail reaching 2.55 back) stands behind a low, deep building whose roof hides
// its tail but not its feet or its middle.
const char* kSteepStage = R"({"settings": {"layers": ["Default", "Ground", "Building", "Monster"]}, "objects": [
  {"id": "camera", "name": "Camera", "position": [0, 16, -6.5], "rotation": [67.89, 0, 0], "components": [{"type": "Camera"}]},
  {"id": "ground", "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
  {"id": "monster", "name": "Monster", "layer": "Monster", "components": [
    {"type": "CapsuleCollider", "center": [0, 1.7, 0], "radius": 0.85, "height": 3.3}],
   "children": [{"id": "model", "name": "Model", "components": [{"type": "MeshRenderer", "mesh": "Monster"}]}]},
  {"id": "near", "name": "Near", "layer": "Building", "position": [0, 0, -3.5], "components": [
    {"type": "MeshRenderer", "mesh": "box", "material": "Buildings/Building_Default"},
    {"type": "BoxCollider", "size": [4, 5, 1], "center": [0, 2.5, 0]}, {"type": "Building"}]},
  {"id": "look", "name": "LookTroughBuildings", "components": [{"type": "LookTroughBuildings",
    "_transparentMat": "Buildings/Building_Transparent", "_defaultMat": "Buildings/Building_Default",
    "playerTransform": {"ref": "monster", "component": "Transform"}, "_mainCamera": {"ref": "camera"}}]}
]})";

class SeeThroughTest : public ::testing::Test {
protected:
    void SetUp() override { Load(kStage); }
    void Load(const char* stage) {
        Time::Reset();
        previousRoot_ = StageLoader::AssetsRoot();
        StageLoader::SetAssetsRoot(MEGASTOMP_ASSETS_DIR);
        Resources::SetRoot(MEGASTOMP_ASSETS_DIR);
        StageLoader::LoadStageText(scene, stage, "see-through.json");
        look = scene.FindById("look")->GetComponent<LookTroughBuildings>();
    }
    void TearDown() override {
        scene.DestroyAll();
        scene.Tick(kFrame);
        Scene::SetCurrent(nullptr);
        StageLoader::SetAssetsRoot(previousRoot_);
        Resources::SetRoot(previousRoot_);
        Time::Reset();
    }
    void Seconds(float s) {
        for (float t = 0; t < s - 1e-4f; t += kFrame) scene.Tick(kFrame);
    }
    bool SeeThrough(const char* id) {
        return scene.FindById(id)->GetComponent<MeshRenderer>()->GetMaterial() == look->_transparentMat;
    }
    void Move(const char* id, Vector3 p) { scene.FindById(id)->transform().SetPosition(p); }

    Scene scene{"see-through"};
    LookTroughBuildings* look = nullptr;
    std::string previousRoot_;
};

TEST_F(SeeThroughTest, OnlyTheNearestBuildingInTheWayTurnsSeeThroughAndComesBack) {
    EXPECT_FALSE(SeeThrough("near"));
    Seconds(0.3f);
    EXPECT_TRUE(SeeThrough("near"));
    EXPECT_FALSE(SeeThrough("far"));

    Move("near", {20, 1, -10});  // out of the way: the far one is next on the line
    Seconds(0.3f);
    EXPECT_FALSE(SeeThrough("near"));
    EXPECT_EQ(scene.FindById("near")->GetComponent<MeshRenderer>()->GetMaterial(), look->_defaultMat);
    EXPECT_TRUE(SeeThrough("far"));

    Move("far", {-20, 1, -5});  // now the ray meets the monster itself
    Seconds(0.3f);
    EXPECT_FALSE(SeeThrough("far"));
    EXPECT_TRUE(look->_currentBuilding.IsNull());
}

TEST_F(SeeThroughTest, ChecksGoOnWhilePaused) {
    Time::SetTimeScale(0);
    Seconds(0.3f);
    EXPECT_TRUE(SeeThrough("near"));
    Time::SetTimeScale(1);
}

TEST_F(SeeThroughTest, AMissKeepsTheLastBuildingSeeThrough) {
    Seconds(0.3f);
    ASSERT_TRUE(SeeThrough("near"));
    // The monster leaps into an empty sky: nothing at all on the line any more.
    GameObject& monster = *scene.FindById("monster");
    monster.GetComponent<Collider>()->SetEnabled(false);
    monster.transform().SetPosition({0, 60, 0});
    Seconds(0.5f);
    EXPECT_TRUE(SeeThrough("near"));
}

// An invisible edge wall and a stickman right in front of the camera used to end the check
// there: the building behind them went on hiding the monster.
TEST_F(SeeThroughTest, InvisibleWallsAndCrowdsOnTheLineDoNotHideTheBuildingBehindThem) {
    for (const char* blocker : {R"({"name": "Wall", "layer": "Wall", "position": [0, 1, -15],
                                    "components": [{"type": "BoxCollider", "size": [40, 30, 2]}]})",
                                R"({"name": "Stickman", "layer": "Stickman", "position": [0, 1, -12],
                                    "components": [{"type": "CapsuleCollider", "radius": 0.4, "height": 1.8}]})"}) {
        StageLoader::LoadStageText(scene, std::string(R"({"objects": [)") + blocker + "]}", "blocker.json");
        Physics::SyncTransforms();
        Seconds(0.3f);
        EXPECT_TRUE(SeeThrough("near")) << blocker;
    }
}

class SteepSeeThroughTest : public SeeThroughTest {
protected:
    void SetUp() override { Load(kSteepStage); }
};

TEST_F(SteepSeeThroughTest, ABuildingThatHidesOnlyTheMonstersTailTurnsSeeThrough) {
    Seconds(0.3f);
    EXPECT_TRUE(SeeThrough("near"));
    Move("near", {0, 0, -6});  // now in front of the camera's feet: nothing of the monster hidden
    Seconds(0.3f);
    EXPECT_FALSE(SeeThrough("near"));
}

}  // namespace
}  // namespace mega
