// Crowd agents: they reach targets around buildings, refuse what is off the mesh, chase a target
// that moves every frame (alone or as a pack that keeps apart), and survive teleports, stops and
// rebuilds of the mesh.
#include <gtest/gtest.h>

#include "platform/navigation/NavCrowd.hpp"
#include "platform/navigation/NavMesh.hpp"
#include "support/NavTestWorld.hpp"

namespace mega {
namespace {

using namespace navtest;

constexpr float kDt = 1.f / 60.f;
constexpr float kSpeed = 5.f;

class NavCrowdTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mesh.Build(BlockWorld())) << mesh.lastError(); }

    int Add(Vector3 p) { return crowd.AddAgent(p, 0.5f, 2.f, kSpeed, 10.f); }

    // Steps until the agent is within `radius` of `goal` (xz); false after `seconds`.
    bool RunUntilNear(int agent, Vector3 goal, float radius, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            crowd.Update(kDt);
            if (FlatDistance(crowd.Position(agent), goal) < radius) return true;
        }
        return false;
    }

    NavMesh mesh;
    NavCrowd crowd{mesh};
};

TEST_F(NavCrowdTest, AgentReachesTargetAroundBuildingWithoutEnteringIt) {
    int agent = Add(kWest);
    ASSERT_GE(agent, 0);
    ASSERT_TRUE(crowd.IsOnMesh(agent));
    ASSERT_TRUE(crowd.SetTarget(agent, kEast));
    float fastest = 0;
    bool reached = false;
    for (int i = 0; i < 20 * 60 && !reached; ++i) {
        crowd.Update(kDt);
        Vector3 p = crowd.Position(agent);
        ASSERT_FALSE(InsideFootprint(p, kBuilding)) << "at frame " << i << " (" << p.x << ", " << p.z << ")";
        Vector3 v = crowd.Velocity(agent);
        v.y = 0;
        fastest = std::max(fastest, v.Magnitude());
        reached = FlatDistance(p, kEast) < 0.3f;
    }
    EXPECT_TRUE(reached) << "ended at " << crowd.Position(agent).x << ", " << crowd.Position(agent).z;
    EXPECT_GT(fastest, kSpeed * 0.8f);
    EXPECT_LE(fastest, kSpeed + 1e-3f);
    EXPECT_LT(crowd.RemainingDistance(agent), 0.3f);
}

TEST_F(NavCrowdTest, RefusedTargetKeepsThePreviousOne) {
    int agent = Add(kWest);
    ASSERT_TRUE(crowd.SetTarget(agent, {-15, 0, 20}));
    // Off the ground, inside the building (also by its wall, where the street is within reach),
    // on its roof, high above the street.
    const Vector3 refused[] = {{100, 0, 0}, {0, 0, 0}, {3.5f, 0, 0}, {0, 12, 0}, {-15, 40, 20}};
    for (Vector3 p : refused) EXPECT_FALSE(crowd.SetTarget(agent, p)) << p.x << ", " << p.y << ", " << p.z;
    EXPECT_TRUE(RunUntilNear(agent, {-15, 0, 20}, 0.3f, 10));
}

// A big monster's middle stays its radius away from the wall it leans on: the pack still
// chases it, to the nearest point of the mesh.
TEST_F(NavCrowdTest, TargetJustBeyondTheMeshIsChasedToItsEdge) {
    int agent = Add(kEast);
    ASSERT_TRUE(crowd.SetTarget(agent, {33, 0, 0}));  // the ground ends at 30
    const Vector3 edge = crowd.Target(agent);
    EXPECT_LT(FlatDistance(edge, {30, 0, 0}), 1.5f);
    EXPECT_TRUE(RunUntilNear(agent, edge, 0.6f, 10));
}

TEST_F(NavCrowdTest, AgentOffTheMeshCannotTakeTargetsUntilTeleportedOnIt) {
    int agent = Add({100, 0, 0});
    ASSERT_GE(agent, 0) << "an agent off the mesh still gets a handle";
    EXPECT_FALSE(crowd.IsOnMesh(agent));
    EXPECT_FALSE(crowd.SetTarget(agent, kEast));
    crowd.Update(kDt);
    EXPECT_EQ(crowd.Position(agent), (Vector3{100, 0, 0}));

    EXPECT_TRUE(crowd.Teleport(agent, kWest));
    EXPECT_TRUE(crowd.IsOnMesh(agent));
    EXPECT_LT(FlatDistance(crowd.Position(agent), kWest), 1e-3f);
    ASSERT_TRUE(crowd.SetTarget(agent, kEast));
    EXPECT_TRUE(RunUntilNear(agent, kEast, 0.3f, 20));

    EXPECT_FALSE(crowd.Teleport(agent, {0, 0, 0}));  // into the building
    EXPECT_FALSE(crowd.IsOnMesh(agent));
    EXPECT_FALSE(crowd.SetTarget(agent, kWest));
}

TEST_F(NavCrowdTest, TeleportKeepsChasingTheTargetFromTheNewPlace) {
    int agent = Add(kWest);
    ASSERT_TRUE(crowd.SetTarget(agent, kEast));
    for (int i = 0; i < 30; ++i) crowd.Update(kDt);
    ASSERT_TRUE(crowd.Teleport(agent, {15, 0, -20}));
    EXPECT_LT(crowd.Velocity(agent).Magnitude(), 1e-4f);
    EXPECT_TRUE(RunUntilNear(agent, kEast, 0.3f, 8));
}

TEST_F(NavCrowdTest, AgentChasesTargetThatMovesEveryFrame) {
    int agent = Add(kWest);
    // The target walks north along the east side at 2 m/s while the agent runs after it.
    Vector3 target{15, 0, -20};
    for (int i = 0; i < 20 * 60; ++i) {
        if (target.z < 20) target.z += 2.f * kDt;
        ASSERT_TRUE(crowd.SetTarget(agent, target)) << "frame " << i;
        crowd.Update(kDt);
        ASSERT_FALSE(InsideFootprint(crowd.Position(agent), kBuilding));
    }
    EXPECT_LT(FlatDistance(crowd.Position(agent), target), 0.5f);
}

// A pack of cars after one moving target: none cuts through the building, they keep up with it,
// and they end up round it rather than on top of each other.
TEST_F(NavCrowdTest, PackChasingOneTargetKeepsApartAndOutOfTheBuilding) {
    constexpr int kPack = 16;
    constexpr float kRadius = 0.5f;
    std::vector<int> pack;
    for (int i = 0; i < kPack; ++i) pack.push_back(Add({-20.f + 2.f * static_cast<float>(i % 4), 0, -6.f + 4.f * static_cast<float>(i / 4)}));
    Vector3 target{15, 0, -20};
    float deepest = 1e9f;
    for (int frame = 0; frame < 16 * 60; ++frame) {
        if (target.z < 10) target.z += 3.f * kDt;
        for (int a : pack) ASSERT_TRUE(crowd.SetTarget(a, target)) << "frame " << frame;
        crowd.Update(kDt);
        for (int a : pack) ASSERT_FALSE(InsideFootprint(crowd.Position(a), kBuilding)) << "frame " << frame;
        if (frame < 12 * 60) continue;  // the last seconds, once the pack has caught up
        for (size_t i = 0; i < pack.size(); ++i)
            for (size_t j = i + 1; j < pack.size(); ++j)
                deepest = std::min(deepest, FlatDistance(crowd.Position(pack[i]), crowd.Position(pack[j])));
    }
    for (int a : pack) EXPECT_LT(FlatDistance(crowd.Position(a), target), 6.f) << "agent " << a;
    EXPECT_GT(deepest, kRadius) << "two cars stood more than halfway into each other";
}

// Chasers share the projection of their common target; a rebuild must not reuse one made on the
// old mesh.
TEST_F(NavCrowdTest, TargetIsPlacedOnTheMeshAsItIsNow) {
    int a = Add(kWest), b = Add({-15, 0, 10});
    Vector3 spot{15, 0, 15};
    ASSERT_TRUE(crowd.SetTarget(a, spot));
    ASSERT_TRUE(crowd.SetTarget(b, spot));
    EXPECT_EQ(crowd.Target(a), crowd.Target(b));

    NavMeshInput walled = BlockWorld();
    walled.boxes.push_back({{15, 3, 15}, {2, 3, 2}, Quaternion::identity()});
    ASSERT_TRUE(mesh.Build(walled));
    EXPECT_FALSE(crowd.SetTarget(a, spot)) << "the spot is inside a new building";
    ASSERT_TRUE(mesh.Build(BlockWorld()));
    EXPECT_TRUE(crowd.SetTarget(a, spot));
}

TEST_F(NavCrowdTest, StoppedAgentBrakesAndWaitsThenResumes) {
    int agent = Add(kWest);
    ASSERT_TRUE(crowd.SetTarget(agent, kEast));
    for (int i = 0; i < 60; ++i) crowd.Update(kDt);
    crowd.SetStopped(agent, true);
    for (int i = 0; i < 60; ++i) crowd.Update(kDt);
    Vector3 held = crowd.Position(agent);
    for (int i = 0; i < 60; ++i) crowd.Update(kDt);
    EXPECT_LT(FlatDistance(crowd.Position(agent), held), 0.01f);
    EXPECT_TRUE(crowd.HasTarget(agent));
    // A target set while stopped is kept for when the agent goes again.
    ASSERT_TRUE(crowd.SetTarget(agent, {15, 0, 20}));
    for (int i = 0; i < 30; ++i) crowd.Update(kDt);
    EXPECT_LT(FlatDistance(crowd.Position(agent), held), 0.01f);
    crowd.SetStopped(agent, false);
    EXPECT_TRUE(RunUntilNear(agent, {15, 0, 20}, 0.3f, 20));
}

TEST_F(NavCrowdTest, AgentsKeepTheirHandlesAndTargetsWhenTheMeshIsRebuilt) {
    int agent = Add(kWest);
    ASSERT_TRUE(crowd.SetTarget(agent, kEast));
    for (int i = 0; i < 60; ++i) crowd.Update(kDt);
    Vector3 before = crowd.Position(agent);
    ASSERT_TRUE(mesh.Build(BlockWorld()));
    EXPECT_TRUE(crowd.IsValid(agent));
    EXPECT_TRUE(crowd.IsOnMesh(agent));
    EXPECT_LT(FlatDistance(crowd.Position(agent), before), 0.3f);
    EXPECT_TRUE(RunUntilNear(agent, kEast, 0.3f, 20));
}

TEST_F(NavCrowdTest, RemovedAgentFreesItsSlot) {
    int a = Add(kWest), b = Add(kEast);
    EXPECT_EQ(crowd.agentCount(), 2);
    crowd.RemoveAgent(a);
    EXPECT_FALSE(crowd.IsValid(a));
    EXPECT_FALSE(crowd.SetTarget(a, kEast));
    EXPECT_EQ(crowd.agentCount(), 1);
    EXPECT_TRUE(crowd.IsValid(b));
    EXPECT_EQ(Add(kWest), a);
}

TEST(NavCrowd, HoldsItsMaximumNumberOfAgents) {
    NavMeshInput input;
    input.AddGroundQuad({0, 0, 0}, 80, 80);
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(input));
    NavCrowd crowd(mesh, 512);
    ASSERT_EQ(crowd.maxAgents(), 512);
    std::vector<int> agents;
    for (int i = 0; i < 512; ++i) {
        int a = crowd.AddAgent({-35.f + 3.f * static_cast<float>(i % 24), 0, -35.f + 3.f * static_cast<float>(i / 24)},
                               0.5f, 2.f, 3.f, 8.f);
        ASSERT_GE(a, 0) << i;
        ASSERT_TRUE(crowd.IsOnMesh(a)) << i;
        agents.push_back(a);
    }
    EXPECT_EQ(crowd.AddAgent({0, 0, 0}, 0.5f, 2.f, 3.f, 8.f), -1);
    for (int a : agents) ASSERT_TRUE(crowd.SetTarget(a, {0, 0, 0}));
    for (int i = 0; i < 10; ++i) crowd.Update(kDt);
    crowd.RemoveAgent(agents[100]);
    EXPECT_EQ(crowd.AddAgent({0, 0, 0}, 0.5f, 2.f, 3.f, 8.f), agents[100]);
}

TEST(NavCrowd, AgentsAddedBeforeTheMeshIsBuiltArePlacedWhenItIs) {
    NavMesh mesh;
    NavCrowd crowd(mesh);
    int agent = crowd.AddAgent(kWest, 0.5f, 2.f, kSpeed, 10.f);
    ASSERT_GE(agent, 0);
    EXPECT_FALSE(crowd.IsOnMesh(agent));
    EXPECT_FALSE(crowd.SetTarget(agent, kEast));
    crowd.Update(kDt);  // nothing to walk on: no harm done

    ASSERT_TRUE(mesh.Build(BlockWorld()));
    EXPECT_TRUE(crowd.IsOnMesh(agent));
    EXPECT_TRUE(crowd.SetTarget(agent, kEast));
    mesh.Clear();
    EXPECT_FALSE(crowd.IsOnMesh(agent));
    EXPECT_FALSE(crowd.SetTarget(agent, kEast));
    crowd.Update(kDt);
}

}  // namespace
}  // namespace mega
