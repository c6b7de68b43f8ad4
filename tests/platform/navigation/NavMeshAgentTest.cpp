// The NavMeshAgent component in a scene: it drives its object's transform, refuses what it
// cannot reach, stands still while disabled or stopped, and follows its object when something
// else moves it (a teleport, a throw-back while the agent was off).
#include <gtest/gtest.h>

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Transform.hpp"
#include "platform/navigation/NavCrowd.hpp"
#include "platform/navigation/NavMesh.hpp"
#include "platform/navigation/NavMeshAgent.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "support/NavTestWorld.hpp"

namespace mega {
namespace {

using namespace navtest;

// Sixty ticks make one second, so Frames(30) is half a second and a loop of 20 * 60 ticks is
// twenty.
constexpr float kDt = 1.f / 60.f;

class NavMeshAgentTest : public ::testing::Test {
protected:
    // The mesh exists before a test makes its first agent. If the build fails, the fatal assertion
    // here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(scene.GetSystem<NavMesh>().Build(BlockWorld())) << scene.GetSystem<NavMesh>().lastError();
    }

    // The object is put in place before the agent is added, so the agent starts from that
    // position. At an acceleration of 10, the speed of 5 takes half a second to reach, and the
    // frame counts in the tests allow for that.
    NavMeshAgent& MakeAgent(Vector3 position, const std::string& name = "Car") {
        GameObject& object = scene.CreateGameObject(name);
        object.transform().SetPosition(position);
        auto& agent = object.AddComponent<NavMeshAgent>();
        agent.speed = 5.f;
        agent.acceleration = 10.f;
        return agent;
    }

    // A wall across the street at x 0 that is not in the navmesh (it fell after the build).
    BoxCollider& AddFallenTower() {
        // The box spans x -0.5 to 0.5 and z -23 to -17, so it blocks a drive along z -20. SetUp
        // has already built the mesh, which is why paths still lead straight through it.
        GameObject& wall = scene.CreateGameObject("Fallen tower");
        wall.transform().SetPosition({0, 0, -20});
        auto& box = wall.AddComponent<BoxCollider>();
        box.size = {1, 3, 6};
        box.center = {0, 1.5f, 0};
        return box;
    }

    // With height 2 and its centre at 1.05, the capsule's bottom is 0.05 above the object's
    // origin. The radius of 0.5 sets where the car stops in the wall tests.
    static CharacterController& AddController(GameObject& car) {
        auto& controller = car.AddComponent<CharacterController>();
        controller.radius = 0.5f;
        controller.height = 2.f;
        controller.center = {0, 1.05f, 0};
        return controller;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(kDt);
    }

    // Ticks first and checks afterwards, so even an agent already at the goal runs one frame. The
    // scene stays advanced when this returns, and false means the time ran out.
    bool RunUntilNear(NavMeshAgent& agent, Vector3 goal, float radius, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            scene.Tick(kDt);
            if (FlatDistance(agent.transform().position(), goal) < radius) return true;
        }
        return false;
    }

    // The test framework makes a new fixture for each test, so agents and crowd counts do not
    // carry over.
    Scene scene{"Navigation test"};
};

TEST_F(NavMeshAgentTest, DrivesItsObjectAroundTheBuildingAndFacesWhereItGoes) {
    NavMeshAgent& agent = MakeAgent(kWest);
    ASSERT_TRUE(agent.SetDestination(kEast));
    std::vector<Vector3> corners;
    ASSERT_TRUE(scene.GetSystem<NavMesh>().FindPath(kWest, kEast, corners));
    Frames(1);
    EXPECT_NEAR(agent.remainingDistance(), PathLength(corners), 0.1f * PathLength(corners));

    bool reached = false;
    // The cap of twenty seconds turns a stuck agent into a failed check below instead of an
    // endless loop.
    for (int i = 0; i < 20 * 60 && !reached; ++i) {
        scene.Tick(kDt);
        Vector3 p = agent.transform().position();
        ASSERT_FALSE(InsideFootprint(p, kBuilding));
        // After a second the car has had time to pick up speed and turn. A dot product above 0.9
        // allows about 26 degrees between heading and motion; height is zeroed so that only the
        // flat direction counts.
        if (i == 60) {
            Vector3 heading = agent.transform().forward(), v = agent.velocity();
            v.y = heading.y = 0;
            EXPECT_GT(Vector3::Dot(heading.Normalized(), v.Normalized()), 0.9f) << "the car faces its motion";
        }
        reached = FlatDistance(p, kEast) < 0.3f;
    }
    EXPECT_TRUE(reached);
    EXPECT_LT(agent.remainingDistance(), 0.3f);
    EXPECT_LT(FlatDistance(agent.destination(), kEast), 1e-3f);
}

TEST_F(NavMeshAgentTest, BaseOffsetKeepsAFlyingObjectAtItsHeight) {
    // The object starts 10 above kWest, which matches the offset set next, so the agent's own
    // point is down at kWest's height.
    NavMeshAgent& helicopter = MakeAgent(kWest + Vector3{0, 10, 0}, "Helicopter");
    helicopter.baseOffset = 10.f;
    ASSERT_TRUE(helicopter.SetDestination(kEast));
    // There is no early exit, so the height is also checked while it hovers at the goal.
    for (int i = 0; i < 20 * 60; ++i) {
        scene.Tick(kDt);
        ASSERT_NEAR(helicopter.transform().position().y, 10.f, 0.3f) << "frame " << i;
    }
    EXPECT_LT(FlatDistance(helicopter.transform().position(), kEast), 0.3f);
}

TEST_F(NavMeshAgentTest, RefusesDestinationsOffTheMeshAndInsideBuildings) {
    NavMeshAgent& agent = MakeAgent(kWest);
    // The three refusals are a point beyond the ground, one inside the building and one up at its
    // roof. The accepted call after them shows that a refusal does not spoil the agent for later
    // requests.
    EXPECT_FALSE(agent.SetDestination({100, 0, 0}));
    EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
    EXPECT_FALSE(agent.SetDestination({0, 12, 0}));
    EXPECT_TRUE(agent.SetDestination(kEast));
}

TEST_F(NavMeshAgentTest, AgentPlacedOffTheMeshRefusesUntilItsObjectIsMovedOntoIt) {
    NavMeshAgent& agent = MakeAgent({100, 0, 0});
    Frames(1);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination(kEast));
    EXPECT_EQ(agent.transform().position(), (Vector3{100, 0, 0})) << "an agent off the mesh leaves its object alone";
    // The way the generator moves a vehicle that found no path.
    agent.transform().SetPosition(kWest);
    // No tick runs between the move and this call, so SetDestination itself has to pick up the
    // object's new position.
    EXPECT_TRUE(agent.SetDestination(kEast));
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(RunUntilNear(agent, kEast, 0.3f, 20));
}

TEST_F(NavMeshAgentTest, TeleportedObjectCarriesOnFromItsNewPlace) {
    NavMeshAgent& agent = MakeAgent(kWest);
    ASSERT_TRUE(agent.SetDestination(kEast));
    Frames(30);
    agent.transform().SetPosition({15, 0, -20});
    Frames(1);
    // One frame at speed 5 covers about 0.08, so 0.2 leaves room for normal driving but not for a
    // jump back.
    EXPECT_LT(FlatDistance(agent.transform().position(), {15, 0, -20}), 0.2f) << "no snap back to the old place";
    // The destination is not set again: it has to survive the teleport.
    EXPECT_TRUE(RunUntilNear(agent, kEast, 0.3f, 8));
}

TEST_F(NavMeshAgentTest, DisabledAgentDoesNotMoveAndResumesFromWhereItWasPushed) {
    NavMeshAgent& agent = MakeAgent(kWest);
    ASSERT_TRUE(agent.SetDestination(kEast));
    Frames(30);
    int agentsBefore = scene.GetSystem<NavCrowd>().agentCount();
    agent.SetEnabled(false);
    // The count drops without a tick, so disabling takes the agent out of the crowd at once.
    EXPECT_EQ(scene.GetSystem<NavCrowd>().agentCount(), agentsBefore - 1);
    Vector3 held = agent.transform().position();
    Frames(60);
    EXPECT_EQ(agent.transform().position(), held);
    // This goal was accepted earlier in the test, so only the disabled state can be the reason for
    // the refusal.
    EXPECT_FALSE(agent.SetDestination(kEast));

    // A throw-back moves the object while the agent is off.
    Vector3 pushed{-15, 0, 15};
    agent.transform().SetPosition(pushed);
    Frames(10);
    EXPECT_EQ(agent.transform().position(), pushed);
    agent.SetEnabled(true);
    // Checked before any tick: enabling must take the agent to its object, not pull the object
    // back to where the agent was switched off.
    EXPECT_LT(FlatDistance(agent.transform().position(), pushed), 0.2f);
    ASSERT_TRUE(agent.SetDestination(kEast));
    EXPECT_TRUE(RunUntilNear(agent, kEast, 0.3f, 20));
}

TEST_F(NavMeshAgentTest, StoppedAgentWaitsAndGoesOnWhenReleased) {
    NavMeshAgent& agent = MakeAgent(kWest);
    ASSERT_TRUE(agent.SetDestination({-15, 0, 20}));
    Frames(30);
    agent.isStopped = true;
    // Braking from 5 at 10 takes about half a second. This first second lets the car come to rest,
    // so the position held below is a resting one.
    Frames(60);
    Vector3 held = agent.transform().position();
    Frames(60);
    EXPECT_LT(FlatDistance(agent.transform().position(), held), 0.01f);
    // The path is kept while stopped, so clearing isStopped is enough to drive on without a new
    // SetDestination.
    EXPECT_TRUE(agent.hasPath());
    agent.isStopped = false;
    EXPECT_TRUE(RunUntilNear(agent, {-15, 0, 20}, 0.3f, 10));
}

TEST_F(NavMeshAgentTest, SpeedChangesTakeEffect) {
    NavMeshAgent& agent = MakeAgent({-15, 0, -20});
    ASSERT_TRUE(agent.SetDestination({15, 0, -20}));
    // After 1.5 seconds the agent has covered about 6 of the 30 units, so it is at full speed and
    // not yet braking for the goal. The same holds after the next 60 frames.
    Frames(90);
    EXPECT_NEAR(agent.velocity().Magnitude(), 5.f, 0.1f);
    agent.speed = 2.f;
    Frames(60);
    EXPECT_NEAR(agent.velocity().Magnitude(), 2.f, 0.1f);
}

TEST_F(NavMeshAgentTest, WarpMovesAtOnceOrRefuses) {
    NavMeshAgent& agent = MakeAgent(kWest);
    EXPECT_TRUE(agent.Warp({15, 0, 20}));
    EXPECT_LT(FlatDistance(agent.transform().position(), {15, 0, 20}), 1e-3f);
    // A refused warp takes the agent off the mesh but leaves the object where the last good warp
    // put it.
    EXPECT_FALSE(agent.Warp({0, 0, 0}));
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_LT(FlatDistance(agent.transform().position(), {15, 0, 20}), 1e-3f);
}

TEST_F(NavMeshAgentTest, DestroyedObjectLeavesTheCrowd) {
    NavMeshAgent& a = MakeAgent(kWest);
    // The second agent shows that only the destroyed one leaves the crowd.
    MakeAgent(kEast);
    NavCrowd& crowd = scene.GetSystem<NavCrowd>();
    EXPECT_EQ(crowd.agentCount(), 2);
    scene.Destroy(a.gameObject());
    // Checked before a tick, so the agent leaves during Destroy itself. The later check makes sure
    // that the following frames do not count it again or remove another.
    EXPECT_EQ(crowd.agentCount(), 1);
    Frames(2);
    EXPECT_EQ(crowd.agentCount(), 1);
}

// A car with its controller on drives by controller moves: a wall that is not in the navmesh
// (something that arrived after the build) stops it, and its agent waits with it instead of
// running on alone; once the wall goes, it drives on.
TEST_F(NavMeshAgentTest, WithAControllerOnTheMoveCollidesAndHoldsTheAgentBack) {
    const Vector3 start{-15, 0, -20}, goal{15, 0, -20};
    BoxCollider& wallBox = AddFallenTower();

    GameObject& car = scene.CreateGameObject("Car");
    car.transform().SetPosition(start);
    CharacterController& controller = AddController(car);
    auto& agent = car.AddComponent<NavMeshAgent>();
    agent.speed = 5.f;
    agent.acceleration = 20.f;
    ASSERT_TRUE(agent.SetDestination(goal));

    float fastest = 0;
    for (int i = 0; i < 8 * 60; ++i) {
        scene.Tick(kDt);
        // The wall's near face is at x -0.5 and the controller's radius is 0.5, so they touch at x
        // -1. The limit of -0.95 allows 0.05 of overlap.
        ASSERT_LT(car.transform().position().x, -0.95f) << "through the wall at frame " << i;
        fastest = std::max(fastest, controller.velocity().Magnitude());
    }
    EXPECT_GT(fastest, 4.f) << "the controller made the moves";
    EXPECT_GT(car.transform().position().x, -1.5f) << "drove up to the wall";
    // The route is a straight line, so the remaining distance should match the car's own distance,
    // about 16 at the wall. An agent running on alone would report much less.
    EXPECT_NEAR(agent.remainingDistance(), FlatDistance(car.transform().position(), goal), 0.5f)
        << "the agent stays with its car";

    // Only the collider goes. Neither the mesh nor the destination is renewed, so the agent must
    // still hold its path after the long wait.
    wallBox.SetEnabled(false);
    EXPECT_TRUE(RunUntilNear(agent, goal, 0.3f, 10));
}

TEST_F(NavMeshAgentTest, AControllerAddedOrDestroyedLaterMovesTheObjectFromThen) {
    const Vector3 start{-15, 0, -20}, goal{15, 0, -20};
    AddFallenTower();
    NavMeshAgent& agent = MakeAgent(start);
    ASSERT_TRUE(agent.SetDestination(goal));
    Frames(30);  // driven by the agent alone so far
    CharacterController& controller = AddController(agent.gameObject());
    // In its first half second the car covered little more than one unit, so the controller
    // arrives well before the wall.
    Frames(8 * 60);
    EXPECT_LT(agent.transform().position().x, -0.95f) << "the new controller stops it at the wall";
    // This destroys the component alone; the object and its agent stay, and the agent has to take
    // over the moves again.
    scene.Destroy(controller);
    EXPECT_TRUE(RunUntilNear(agent, goal, 0.3f, 10)) << "without it the agent drives on";
}

// Uses its own scene because the fixture would build the mesh before the agent exists.
TEST(NavMeshAgent, AgentLoadedBeforeTheMeshIsBuiltTakesDestinationsOnceItIs) {
    Scene scene("Load order");
    GameObject& object = scene.CreateGameObject("Car");
    object.transform().SetPosition(kWest);
    auto& agent = object.AddComponent<NavMeshAgent>();
    // With no mesh the call is refused, but the same agent must accept it right after the build,
    // with no tick or re-enabling between.
    EXPECT_FALSE(agent.SetDestination(kEast));
    ASSERT_TRUE(scene.GetSystem<NavMesh>().Build(BlockWorld()));
    EXPECT_TRUE(agent.SetDestination(kEast));
    scene.Tick(kDt);
    EXPECT_GT(agent.velocity().Magnitude(), 0.f);
}

TEST(NavMeshAgent, StageFilesSetItsFieldsByName) {
    Scene scene("Stage");
    StageLoader::LoadStageText(scene, R"({ "objects": [ { "id": "heli", "name": "Helicopter",
        "components": [ { "type": "NavMeshAgent", "speed": 7, "acceleration": 20, "radius": 1.5,
                          "height": 3, "baseOffset": 12, "angularSpeed": 360, "updateRotation": false,
                          "isStopped": true } ] } ] })",
                               "inline");
    // The lookup goes by the object's id, which differs from its name here.
    GameObject* heli = scene.FindById("heli");
    ASSERT_NE(heli, nullptr);
    auto* agent = heli->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    // The values are exactly representable as floats, so they can be compared without a tolerance.
    // The scene is never ticked, so these are the fields as loaded.
    EXPECT_EQ(agent->speed, 7.f);
    EXPECT_EQ(agent->acceleration, 20.f);
    EXPECT_EQ(agent->radius, 1.5f);
    EXPECT_EQ(agent->height, 3.f);
    EXPECT_EQ(agent->baseOffset, 12.f);
    EXPECT_EQ(agent->angularSpeed, 360.f);
    EXPECT_FALSE(agent->updateRotation);
    EXPECT_TRUE(agent->isStopped);
}

}  // namespace
}  // namespace mega
