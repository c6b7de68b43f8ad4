// The navmesh a stage gets when it loads: walkable ground from the colliders on the walkable
// layers, static obstacles cut out, and nothing cut for what moves, triggers or switched-off
// colliders. Uses the real physics components.
#include <gtest/gtest.h>

#include "platform/core/Debug.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Transform.hpp"
#include "platform/navigation/NavMesh.hpp"
#include "platform/navigation/NavMeshAgent.hpp"
#include "platform/navigation/NavMeshStageBuilder.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "support/NavTestWorld.hpp"

namespace mega {
namespace {

using namespace navtest;

// A 60 m ground and a building turned by 30 degrees between west and east. Around them, things
// that must not be cut out: a trigger, a crate with a rigid body, a monster, a collider that is
// switched off, and one on an inactive object.
const char* kStage = R"({
  "settings": { "layers": ["Default", "Ground", "Building", "Monster", "Prop"], "agentRadius": 0.5 },
  "objects": [
    { "id": "ground", "layer": "Ground", "position": [0, 0, 0],
      "components": [ { "type": "BoxCollider", "size": [60, 1, 60], "center": [0, -0.5, 0] } ] },
    { "id": "tower", "layer": "Building", "position": [0, 0, 0], "rotation": [0, 30, 0],
      "components": [ { "type": "BoxCollider", "size": [8, 12, 8], "center": [0, 6, 0] } ] },
    { "id": "zone", "layer": "Building", "position": [-15, 0, 10],
      "components": [ { "type": "BoxCollider", "size": [4, 4, 4], "center": [0, 2, 0], "isTrigger": true } ] },
    { "id": "crate", "layer": "Prop", "position": [15, 0, 10],
      "components": [ { "type": "BoxCollider", "size": [4, 4, 4], "center": [0, 2, 0] },
                      { "type": "Rigidbody", "mass": 5 } ] },
    { "id": "monster", "layer": "Monster", "position": [-15, 0, -10],
      "components": [ { "type": "BoxCollider", "size": [4, 4, 4], "center": [0, 2, 0] } ] },
    { "id": "off", "layer": "Building", "position": [15, 0, -10],
      "components": [ { "type": "BoxCollider", "enabled": false, "size": [4, 4, 4], "center": [0, 2, 0] } ] },
    { "id": "hidden", "layer": "Building", "position": [0, 0, 20], "active": false,
      "components": [ { "type": "BoxCollider", "size": [4, 4, 4], "center": [0, 2, 0] } ] },
    { "id": "car", "position": [-15, 0, 0], "components": [ { "type": "NavMeshAgent", "speed": 6 } ] }
  ] })";

const NavMeshBox kTower{{0, 6, 0}, {4, 6, 4}, Quaternion::Euler(0, 30, 0)};

TEST(NavMeshStageBuilder, StageLoadBuildsTheMeshFromItsColliders) {
    Scene scene("Walled town");
    LogCapture log;
    StageLoader::LoadStageText(scene, kStage, "inline");
    NavMesh* mesh = scene.TryGetSystem<NavMesh>();
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->IsBuilt()) << log.Text();
    EXPECT_TRUE(log.Contains("navmesh: stage \"Walled town\" built in")) << log.Text();
    EXPECT_TRUE(log.Contains("1 walkable colliders, 1 obstacles")) << log.Text();
    EXPECT_FLOAT_EQ(mesh->settings.agentRadius, 0.5f);

    std::vector<Vector3> corners;
    ASSERT_TRUE(mesh->FindPath(kWest, kEast, corners));
    ASSERT_GE(corners.size(), 3u);
    for (size_t i = 1; i < corners.size(); ++i)
        EXPECT_FALSE(SegmentHitsFootprint(corners[i - 1], corners[i], kTower, 0.1f)) << "segment " << i;
    EXPECT_FALSE(mesh->FindPath(kWest, {3, 0, 0}, corners)) << "inside the turned building";

    const Vector3 open[] = {{-15, 0, 10}, {15, 0, 10}, {-15, 0, -10}, {15, 0, -10}, {0, 0, 20}};
    for (Vector3 p : open) {
        Vector3 onMesh;
        EXPECT_TRUE(mesh->SamplePosition(p, 0.5f, onMesh) && FlatDistance(onMesh, p) < 0.05f) << p.x << ", " << p.z;
        EXPECT_TRUE(mesh->FindPath(kWest, p, corners)) << p.x << ", " << p.z;
    }

    // An agent of the stage was placed when the mesh came, before the first frame.
    auto* car = scene.FindById("car")->GetComponent<NavMeshAgent>();
    EXPECT_TRUE(car->isOnNavMesh());
    EXPECT_TRUE(car->SetDestination(kEast));
}

// The cut stays until the next build, but where a smashed or blown-away building stood is a
// destination again (the street beside it), so chasers are not sent away from a monster there.
TEST(NavMeshStageBuilder, PointsWhereAnObstacleNoLongerStandsAreAcceptedAgain) {
    Scene scene("Walled town");
    StageLoader::LoadStageText(scene, kStage, "inline");
    NavMesh& mesh = scene.GetSystem<NavMesh>();
    GameObject& tower = *scene.FindById("tower");
    auto& box = *tower.GetComponent<BoxCollider>();
    const Vector3 byTheWall{3.5f, 0, 0};
    std::vector<Vector3> corners;
    ASSERT_FALSE(mesh.FindPath(kWest, byTheWall, corners));

    box.SetEnabled(false);
    EXPECT_TRUE(mesh.FindPath(kWest, byTheWall, corners)) << "switched off";
    box.SetEnabled(true);
    EXPECT_FALSE(mesh.FindPath(kWest, byTheWall, corners)) << "back on";

    tower.transform().SetPosition({0, 20, 0});
    EXPECT_TRUE(mesh.FindPath(kWest, byTheWall, corners)) << "launched into the sky";
    tower.transform().SetPosition({0, 0, 0});
    EXPECT_FALSE(mesh.FindPath(kWest, byTheWall, corners)) << "risen back";

    scene.Destroy(tower);
    scene.Tick(1.f / 60.f);
    EXPECT_TRUE(mesh.FindPath(kWest, byTheWall, corners)) << "destroyed";
}

TEST(NavMeshStageBuilder, LayersComeFromTheStageSettings) {
    // Walkable floor on its own layer; only walls are obstacles, so the building stays in the mesh.
    const char* stage = R"({
      "settings": { "layers": ["Default", "Floor", "Building", "Wall"],
                    "navWalkableLayers": ["Floor"], "navObstacleLayers": ["Wall"] },
      "objects": [
        { "layer": "Floor", "components": [ { "type": "BoxCollider", "size": [60, 1, 60], "center": [0, -0.5, 0] } ] },
        { "layer": "Building", "components": [ { "type": "BoxCollider", "size": [8, 1, 8], "center": [0, -0.5, 0] } ] },
        { "layer": "Wall", "position": [0, 0, 10],
          "components": [ { "type": "BoxCollider", "size": [40, 3, 1], "center": [0, 1.5, 0] } ] } ] })";
    Scene scene("Layers");
    StageLoader::LoadStageText(scene, stage, "inline");
    NavMesh& mesh = scene.GetSystem<NavMesh>();
    ASSERT_TRUE(mesh.IsBuilt());
    EXPECT_FALSE(mesh.IsInsideObstacle({0, 0, 0}));
    EXPECT_TRUE(mesh.IsInsideObstacle({0, 1, 10}));
    std::vector<Vector3> corners;
    EXPECT_TRUE(mesh.FindPath(kWest, kEast, corners));
    ASSERT_TRUE(mesh.FindPath({0, 0, 5}, {0, 0, 15}, corners));
    EXPECT_GE(corners.size(), 3u) << "the wall is walked around";
}

TEST(NavMeshStageBuilder, DefaultLayersLeaveMovingThingsOut) {
    SceneSettings s;
    s.layers = {"Default", "Ground", "Building", "Monster", "Stickman", "Unit", "Prop", "Effect", "UI", "Wall"};
    NavLayerMasks masks = NavMeshStageBuilder::LayerMasks(s);
    EXPECT_EQ(masks.walkable, s.LayerMask({"Ground"}));
    EXPECT_EQ(masks.obstacles, s.LayerMask({"Default", "Building", "Prop", "Wall"}));

    s.layers = {"Default"};  // no ground layer: nothing is walkable, so no mesh
    EXPECT_EQ(NavMeshStageBuilder::LayerMasks(s).walkable, 0);
}

TEST(NavMeshStageBuilder, StageWithoutGroundOrWithBadLayerNamesGetsNoMesh) {
    Scene bare("Bare");
    LogCapture log;
    StageLoader::LoadStageText(bare, R"({ "objects": [ { "components": [ { "type": "BoxCollider" } ] } ] })", "inline");
    NavMesh* mesh = bare.TryGetSystem<NavMesh>();
    EXPECT_TRUE(mesh == nullptr || !mesh->IsBuilt());
    EXPECT_TRUE(log.Contains("no walkable colliders")) << log.Text();

    Scene bad("Bad");
    EXPECT_THROW(StageLoader::LoadStageText(
                     bad, R"({ "settings": { "navWalkableLayers": ["Nowhere"] }, "objects": [] })", "inline"),
                 StageError);
}

}  // namespace
}  // namespace mega
