// Physics as scene objects see it: collider, rigid body and controller components, contact and
// trigger calls on both sides (compound bodies included), ray casts, and stage files.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/geometry/MeshFactory.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/PhysicsScene.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"

namespace mega {

// Counts what it hears and keeps the last collision.
struct Recorder : Component {
    // Collision and trigger calls are counted apart, so a test can also show that the wrong kind
    // did not arrive. Comparing a count before and after some ticks tells a single begin from a
    // repeated one.
    int enters = 0, stays = 0, exits = 0, triggerEnters = 0, triggerExits = 0;
    // Overwritten by enter, stay and exit alike, so it describes the newest call. After an exit it
    // holds a collision without contact points, so contacts have to be read while the touch still
    // lasts.
    Collision last;
    Collider* lastTrigger = nullptr;
    void OnCollisionEnter(const Collision& c) override {
        ++enters;
        last = c;
    }
    void OnCollisionStay(const Collision& c) override {
        ++stays;
        last = c;
    }
    void OnCollisionExit(const Collision& c) override {
        ++exits;
        last = c;
    }
    void OnTriggerEnter(Collider& other) override {
        ++triggerEnters;
        lastTrigger = &other;
    }
    void OnTriggerExit(Collider& other) override {
        ++triggerExits;
        lastTrigger = &other;
    }
};

// Destroys the other side's object as soon as it touches.
struct Smasher : Component {
    int enters = 0;
    void OnCollisionEnter(const Collision& c) override {
        ++enters;
        // The destruction happens inside the callback, while other pairs of the same step may
        // still be waiting for their calls. The test with the three victims depends on this
        // timing.
        scene().Destroy(*c.gameObject);
    }
};

namespace {

// The tests count on one tick of this length giving one physics step, while ticks of 0.001f below
// are frames without one. Speeds follow from it: 0.1 per tick is 5 units per second.
constexpr float kStep = 0.02f;

class PhysicsSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time is shared by all tests in the process, so it starts over here. Physics::Raycast and
        // LayerMask take no scene argument, which is why the fixture's scene is made current
        // before a test body runs.
        Time::Reset();
        Scene::SetCurrent(&scene);
    }
    // Runs before the fixture's members are destroyed, so the current scene does not outlive the
    // object it points to.
    void TearDown() override { Scene::SetCurrent(nullptr); }

    // Takes the full size, so a box of size 1 at x = 3 has its faces at 2.5 and 3.5. The size is
    // set after the component is added, so the collider must pick up a field changed on a live
    // component. The scene owns the object; callers only hold a reference.
    BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size, GameObject* parent = nullptr) {
        GameObject& o = scene.CreateGameObject(name, parent);
        // The position is in world space even under a parent: the "Foot" box placed at y 4.25
        // below a crate at y 5 hangs 0.75 under the crate's centre.
        o.transform().SetPosition(position);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }
    // One unit thick and centred at -0.5, so its top lies exactly at y = 0 and a standing walker's
    // transform reads y = 0.
    BoxCollider& Ground() { return Box("Ground", {0, -0.5f, 0}, {200, 1, 200}); }
    // A controller standing on the ground at `feet`.
    CharacterController& Walker(const std::string& name, Vector3 feet) {
        GameObject& o = scene.CreateGameObject(name);
        o.transform().SetPosition(feet);
        auto& c = o.AddComponent<CharacterController>();
        // Lifts the capsule by half its height so that the transform marks the feet. The expected
        // stops below also rest on the default radius of 0.5: a wall face at 2.5 halts the
        // transform at 2.0.
        c.center = {0, 1, 0};
        return c;
    }
    // Contact and trigger calls come out of a tick, not out of Move, so tests that count them step
    // after moving.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(kStep);
    }
    // Reaches below the components to the raw world, for checks on reports that no component would
    // hear.
    PhysicsWorld& world() { return scene.GetSystem<PhysicsScene>().world(); }

    Scene scene{"Physics test"};
};

TEST_F(PhysicsSceneTest, ControllerPushedIntoAWallSlidesAlongItAndNeverPassesThrough) {
    Ground();
    Box("Wall", {3, 2, 0}, {1, 4, 100});  // face at x = 2.5
    CharacterController& walker = Walker("Walker", {0, 0, 0});
    Steps(1);
    // The heading is normalized to a horizontal 0.3 per move, about 0.268 in x and 0.134 in z. The
    // wall is reached on the eighth move. The downward 0.1 keeps the walker pressed to the ground,
    // without which it would not count as grounded.
    Vector3 step = Vector3{1, 0, 0.5f}.Normalized() * 0.3f + Vector3{0, -0.1f, 0};
    float lastZ = 0;
    for (int i = 0; i < 100; ++i) {
        walker.Move(step);
        Vector3 p = walker.transform().position();
        ASSERT_LE(p.x, 2.0f + 1e-3f) << "through the wall at move " << i;
        ASSERT_NEAR(p.y, 0.f, 0.01f);
        // Sliding must not throw the walker back along the wall; the small tolerance only absorbs
        // rounding.
        ASSERT_GE(p.z, lastZ - 1e-4f);
        lastZ = p.z;
        Steps(1);
    }
    EXPECT_TRUE(walker.isGrounded());
    EXPECT_TRUE(HasFlag(walker.collisionFlags(), CollisionFlags::Sides));
    // A free walker would cover 100 * 0.134 = 13.4 in z. More than 10 shows that the wall took the
    // x part of each move and left most of the rest.
    EXPECT_GT(lastZ, 10.f);
    // Velocity is the last move over its frame: the along-the-wall part only.
    EXPECT_NEAR(walker.velocity().x, 0.f, 1e-3f);
    // The sideways part is 0.134 / 0.02, about 6.7 units per second. The check comes after a tick,
    // so the velocity has to survive the end of the frame in which the move was made.
    EXPECT_NEAR(walker.velocity().z, step.z / kStep, 0.5f);
}

TEST_F(PhysicsSceneTest, TouchAndLeaveGivesOneBeginStaysAndOneExitOnBothSidesOfACompoundBody) {
    // No ground: the walker's own contact with it would be heard too.
    BoxCollider& rock = Box("Rock", {3, 0.5f, 0}, {1, 1, 1});
    auto& rockEars = rock.gameObject().AddComponent<Recorder>();
    CharacterController& body = Walker("Monster", {0, 0, 0});
    auto& bodyEars = body.gameObject().AddComponent<Recorder>();
    // The tail reaches forward, above the ground; the body itself never reaches the rock.
    BoxCollider& tail = Box("Tail", {1.5f, 0.5f, 0}, {1, 0.4f, 0.4f}, &body.gameObject());
    Steps(1);
    // The tail's front is at x = 2 and the rock's face at 2.5, so nothing may touch before the
    // first move.
    ASSERT_EQ(bodyEars.enters, 0);

    // Each move gets its own step. Several moves before one step would show the world only the
    // final pose and hide the begin, stay and exit sequence.
    auto moveFor = [&](Vector3 perStep, int steps) {
        for (int i = 0; i < steps; ++i) {
            body.Move(perStep);
            Steps(1);
        }
    };
    moveFor({0.1f, 0, 0}, 10);  // tail front from x = 2 to 3: in contact with the rock (face at 2.5)
    EXPECT_EQ(bodyEars.enters, 1);
    EXPECT_EQ(rockEars.enters, 1);
    EXPECT_EQ(bodyEars.exits, 0);
    EXPECT_GT(bodyEars.stays, 0);
    // The recorder sits on the parent, yet the contact names the child collider that really
    // touched. The rock, in turn, is told the tail as collider but the monster as game object.
    EXPECT_EQ(bodyEars.last.collider, &rock);
    EXPECT_EQ(bodyEars.last.GetContact(0).thisCollider, &tail);
    EXPECT_EQ(rockEars.last.collider, &tail);
    EXPECT_EQ(rockEars.last.gameObject, &body.gameObject()) << "the other side is the body's object";
    ASSERT_GT(rockEars.last.contactCount(), 0);
    // Each side gets the normal pointing from the other collider toward itself, so the two sides
    // see opposite signs for the same contact.
    EXPECT_GT(rockEars.last.GetContact(0).normal.x, 0.5f) << "from the tail toward the rock";
    EXPECT_LT(bodyEars.last.GetContact(0).normal.x, -0.5f) << "from the rock toward the tail";

    moveFor({0, 0, 0}, 5);  // staying in touch
    EXPECT_EQ(bodyEars.enters, 1);
    // Ten moves of -0.2 bring the tail's front from x = 3 back to 1. It clears the rock's face on
    // the third, and the remaining steps would reveal a second exit.
    moveFor({-0.2f, 0, 0}, 10);  // and back off
    EXPECT_EQ(bodyEars.enters, 1);
    EXPECT_EQ(bodyEars.exits, 1);
    EXPECT_EQ(rockEars.exits, 1);
    EXPECT_EQ(bodyEars.last.contactCount(), 0);
    int stays = bodyEars.stays;
    moveFor({0, 0, 0}, 3);
    EXPECT_EQ(bodyEars.stays, stays);
    // Compared with the monster's count, so this also proves that both sides heard the same number
    // of stays.
    EXPECT_EQ(rockEars.stays, stays);
}

TEST_F(PhysicsSceneTest, ColliderReparentedUnderABodyJoinsItAndLeavesItWhenTakenAway) {
    BoxCollider& rock = Box("Rock", {3, 0.5f, 0}, {1, 1, 1});
    CharacterController& body = Walker("Monster", {0, 0, 0});
    auto& bodyEars = body.gameObject().AddComponent<Recorder>();
    BoxCollider& club = Box("Club", {1.5f, 0.5f, 0}, {1, 0.4f, 0.4f});
    // Lets the club enter the world as a collider of its own first. The new parent then has to
    // move an existing collider into the body, not just place a new one.
    Steps(1);
    club.gameObject().SetParent(&body.gameObject());
    for (int i = 0; i < 10; ++i) {
        body.Move({0.1f, 0, 0});
        Steps(1);
    }
    EXPECT_EQ(bodyEars.enters, 1);
    EXPECT_EQ(bodyEars.last.GetContact(0).thisCollider, &club);
    EXPECT_EQ(bodyEars.last.collider, &rock);
    // By now the club's centre is at x = 2.5 and it overlaps the rock. Taking it away keeps its
    // world position, so the body's next move must no longer carry it along.
    club.gameObject().SetParent(nullptr);
    body.Move({-3, 0, 0});
    Steps(2);
    EXPECT_NEAR(club.bounds().center.x, 2.5f, 1e-3f) << "left behind where it was";
    // The club is now a static collider next to a static rock, and such pairs are not tracked. A
    // listener must therefore not rely on an exit for each enter when hierarchy changes.
    EXPECT_EQ(bodyEars.exits, 0) << "re-made without a body, its old pairs end without an exit";
}

TEST_F(PhysicsSceneTest, TriggerHearsOfTheColliderEnteringAndLeaving) {
    BoxCollider& zone = Box("Zone", {3, 1, 0}, {1, 2, 4});
    zone.isTrigger = true;
    auto& zoneEars = zone.gameObject().AddComponent<Recorder>();
    CharacterController& walker = Walker("Walker", {0, 0, 0});
    auto& walkerEars = walker.gameObject().AddComponent<Recorder>();
    // The zone spans x 2.5 to 3.5. With radius 0.5 the walker enters near x = 2, leaves near x = 4
    // and ends at 6, so both crossings fall well inside the 60 moves.
    for (int i = 0; i < 60; ++i) {
        walker.Move({0.1f, 0, 0});
        Steps(1);
        // Enters may lead exits by one at most. A larger lead would mean a second enter while the
        // walker is still inside.
        ASSERT_LT(zoneEars.triggerEnters - zoneEars.triggerExits, 2);
    }
    EXPECT_GT(walker.transform().position().x, 5.9f) << "a trigger never blocks";
    EXPECT_EQ(zoneEars.triggerEnters, 1);
    EXPECT_EQ(zoneEars.triggerExits, 1);
    // The controller is itself a collider, so the zone is handed the controller component and not
    // some helper shape.
    EXPECT_EQ(zoneEars.lastTrigger, &walker);
    EXPECT_EQ(walkerEars.triggerEnters, 1);
    EXPECT_EQ(walkerEars.lastTrigger, &zone);
    EXPECT_EQ(zoneEars.enters + walkerEars.enters, 0) << "no contact calls for a trigger";
}

TEST_F(PhysicsSceneTest, RayReturnsTheNearestHitOnTheMaskedLayersOnly) {
    // The layer list must be in place before the names are looked up, because NameToLayer and
    // GetMask turn names into numbers through it.
    scene.settings().layers = {"Default", "Ground", "Building", "Ignore Raycast"};
    BoxCollider& near = Box("Near", {0, 0, 5}, {2, 2, 1});
    BoxCollider& far = Box("Far", {0, 0, 10}, {2, 2, 1});
    BoxCollider& ignored = Box("Ignored", {0, 0, 2}, {2, 2, 1});
    BoxCollider& trigger = Box("Trigger", {0, 0, 1}, {2, 2, 1});
    // The trigger stays on Default and is the first box on the ray, its face at z = 0.5. Both the
    // default mask and the Default-only mask must pass through it.
    trigger.isTrigger = true;
    near.gameObject().SetLayer(LayerMask::NameToLayer("Ground"));
    far.gameObject().SetLayer(LayerMask::NameToLayer("Building"));
    ignored.gameObject().SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
    Steps(1);
    Ray ray{{0, 0, -5}, {0, 0, 1}};
    struct Case {
        int mask;
        float maxDistance;
        Collider* expected;
    };
    const float unlimited = std::numeric_limits<float>::infinity();
    // The ray starts at z = -5 and the near box's face is at 4.5, a distance of 9.5. Limits of 9.4
    // and 9.6 therefore sit just short of it and just past it.
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, unlimited, &near},
        {LayerMask::GetMask({"Building"}), unlimited, &far},
        {LayerMask::GetMask({"Ground", "Building"}), unlimited, &near},
        {LayerMask::GetMask({"Ignore Raycast"}), unlimited, &ignored},
        {LayerMask::GetMask({"Default"}), unlimited, nullptr},
        {Physics::DefaultRaycastLayers, 9.4f, nullptr},
        {Physics::DefaultRaycastLayers, 9.6f, &near},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = Physics::Raycast(ray, hit, c.maxDistance, c.mask);
        EXPECT_EQ(found, c.expected != nullptr) << "mask " << c.mask << " up to " << c.maxDistance;
        // EXPECT_EQ does not stop the test, so a mismatch still arrives here. The hit fields are
        // read only when a hit was both found and expected.
        if (!found || !c.expected) continue;
        EXPECT_EQ(hit.collider, c.expected);
        EXPECT_NEAR(hit.distance, Vector3::Distance(ray.origin, hit.point), 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
    }
    // Without a distance and mask the call behaves like the first case: no limit, default layers.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
}

// Between physics steps a ray still meets what it can hit where it stands now, also a box that
// came onto its layer, and no longer one that left it.
TEST_F(PhysicsSceneTest, RayBetweenStepsMeetsWhatMovedOrChangedLayer) {
    scene.settings().layers = {"Default", "Ground", "Building"};
    BoxCollider& slab = Box("Slab", {0, 0, 5}, {2, 2, 1});
    BoxCollider& tower = Box("Tower", {0, 0, 10}, {2, 2, 1});
    slab.gameObject().SetLayer(LayerMask::NameToLayer("Ground"));
    tower.gameObject().SetLayer(LayerMask::NameToLayer("Building"));
    Steps(1);
    scene.Tick(0.001f);  // a frame without a physics step
    // No tick follows these edits before the rays are cast, so the query itself has to bring the
    // moved and relayered boxes up to date.
    tower.transform().SetPosition({0, 0, 8});
    slab.gameObject().SetLayer(LayerMask::NameToLayer("Building"));
    slab.transform().SetPosition({0, 0, 3});
    const Ray ray{{0, 0, -5}, {0, 0, 1}};
    const float unlimited = std::numeric_limits<float>::infinity();
    RaycastHit hit;
    // The slab was the only box on Ground, so a hit here would come from its old layer or its old
    // place.
    EXPECT_FALSE(Physics::Raycast(ray, hit, unlimited, LayerMask::GetMask({"Ground"})));
    ASSERT_TRUE(Physics::Raycast(ray, hit, unlimited, LayerMask::GetMask({"Building"})));
    EXPECT_EQ(hit.collider, &slab);
    EXPECT_NEAR(hit.point.z, 2.5f, 1e-3f);
    slab.SetEnabled(false);
    scene.Tick(0.001f);
    // With the slab gone the tower answers from its new place: centre 8 less half a size gives a
    // face at 7.5.
    ASSERT_TRUE(Physics::Raycast(ray, hit, unlimited, LayerMask::GetMask({"Building"})));
    EXPECT_EQ(hit.collider, &tower);
    EXPECT_NEAR(hit.point.z, 7.5f, 1e-3f);
}

TEST_F(PhysicsSceneTest, DisabledColliderAndInactiveObjectLeaveTheWorldAndComeBack) {
    BoxCollider& box = Box("Box", {0, 0, 5}, {2, 2, 2});
    SphereCollider& ball = scene.CreateGameObject("Ball").AddComponent<SphereCollider>();
    ball.transform().SetPosition({0, 0, 10});
    Steps(1);
    Ray ray{{0, 0, 0}, {0, 0, 1}};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, &box);

    // No tick runs from here to the end of the test. Enabling and activating must reach the world
    // at once, or the next ray would see the earlier state.
    box.SetEnabled(false);
    EXPECT_FALSE(box.inWorld());
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, &ball);
    EXPECT_NEAR(box.bounds().size().x, 2.f, 1e-4f) << "bounds stay readable while disabled";

    ball.gameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    // A disabled component and an inactive object both leave the world completely; they are not
    // merely filtered out of rays.
    EXPECT_EQ(scene.GetSystem<PhysicsScene>().colliderCount(), 0);

    box.SetEnabled(true);
    ball.gameObject().SetActive(true);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, &box);
}

TEST_F(PhysicsSceneTest, DisabledControllerNeitherMovesNorBlocks) {
    Ground();
    CharacterController& parked = Walker("Parked", {2, 0, 0});
    CharacterController& walker = Walker("Walker", {0, 0, 0});
    Steps(1);
    parked.SetEnabled(false);
    // The ground ahead is free, so the refusal comes from the disabled state alone. No flags are
    // returned and the transform keeps its exact value.
    EXPECT_EQ(parked.Move({5, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(parked.transform().position(), (Vector3{2, 0, 0}));
    // Ten moves of 0.4 cover the full 4 units, straight over the parked controller at x = 2.
    for (int i = 0; i < 10; ++i) walker.Move({0.4f, -0.01f, 0});
    EXPECT_NEAR(walker.transform().position().x, 4.f, 1e-3f) << "walked through the disabled one";
    parked.SetEnabled(true);
    // Aims back at x = 0, but two radii of 0.5 stop the walker at about x = 3. No tick lies
    // between enabling and moving, so the block is there immediately.
    walker.Move({-4, 0, 0});
    EXPECT_GT(walker.transform().position().x, 2.9f) << "blocked once it is back";
}

TEST_F(PhysicsSceneTest, TeleportedControllerMovesFromItsNewPlaceAndIsPushedOutOfWhatItLandsIn) {
    Ground();
    Box("Crate", {10, 0.5f, 0}, {2, 1, 2});  // top at 1
    CharacterController& walker = Walker("Walker", {0, 0, 0});
    Steps(1);
    // The capsule's bottom is 0.5 below the crate's top, while leaving through a side would take
    // 1.5. The short way out is upward, so x stays at 10.
    walker.transform().SetPosition({10, 0.5f, 0});  // feet half way into the crate
    walker.Move({0, -0.1f, 0});
    EXPECT_NEAR(walker.transform().position().x, 10.f, 1e-3f);
    EXPECT_NEAR(walker.transform().position().y, 1.f, 0.02f) << "on top of the crate";
    EXPECT_TRUE(walker.isGrounded());
    // A broken move from game code is refused, not handed to the world.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN passed on would spoil the position, and comparisons with NaN are false, so later
    // checks might not catch it. The move leaves the old position in place.
    EXPECT_EQ(walker.Move({nan, 0, 0}), CollisionFlags::None);
    EXPECT_NEAR(walker.transform().position().x, 10.f, 1e-3f);
}

TEST_F(PhysicsSceneTest, MovedScaledAndEditedCollidersArePushedToTheWorld) {
    GameObject& holder = scene.CreateGameObject("Holder");
    BoxCollider& box = Box("Box", {0, 0, 5}, {1, 1, 1}, &holder);
    Steps(1);
    Ray down{{3, 10, 5}, {0, -1, 0}};
    EXPECT_FALSE(Physics::Raycast(down));
    holder.transform().SetPosition({3, 0, 0});  // the parent moves
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    // The box is 1 high and centred at y = 0, so a vertical scale of 4 puts its top at 2. The
    // scale sits on the parent, which shows that the whole chain counts.
    holder.transform().SetLocalScale({1, 4, 1});  // a scale change grows the shape
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_NEAR(hit.point.y, 2.f, 1e-3f);
    // The centre offset is in local space and is scaled too: 0.5 * 4 = 2, plus the half height of
    // 2, gives a top at 4.
    box.center = {0, 0.5f, 0};  // a field edited in code
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_NEAR(hit.point.y, 4.f, 1e-3f);
    EXPECT_NEAR(box.bounds().max().y, 4.f, 1e-3f);
}

TEST_F(PhysicsSceneTest, DynamicBodyFallsOntoTheGroundAndWritesItsPoseBack) {
    Ground();
    GameObject& crate = scene.CreateGameObject("Crate");
    crate.transform().SetPosition({0, 5, 0});
    auto& body = crate.AddComponent<Rigidbody>();
    crate.AddComponent<BoxCollider>();
    auto& ears = crate.AddComponent<Recorder>();
    // A part in a child object makes it a compound: the part lands first.
    BoxCollider& foot = Box("Foot", {0, 4.25f, 0}, {0.5f, 0.5f, 0.5f}, &crate);
    // Asked before any step: the parent's body is found as soon as the child collider exists.
    EXPECT_EQ(foot.attachedRigidbody(), &body);
    Steps(150);
    // The foot's underside is 0.75 + 0.25 = 1 below the crate's centre, so the crate rests at y =
    // 1 and not at the 0.5 its own box would give.
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.05f);
    // One enter in 150 steps: the crate's own box stays above the ground, and landing does not
    // break and renew the foot's contact.
    EXPECT_EQ(ears.enters, 1);
    EXPECT_EQ(ears.last.GetContact(0).thisCollider, &foot);
    EXPECT_LT(body.velocity().Magnitude(), 0.1f);
    // A teleport through the transform is the body's new pose.
    crate.transform().SetPosition({10, 3, 0});
    Steps(1);
    EXPECT_NEAR(crate.transform().position().x, 10.f, 1e-3f);
    EXPECT_LT(crate.transform().position().y, 3.f);
    // VelocityChange ignores the mass, so z reads 2 directly, and it is readable without a step in
    // between.
    body.AddForce({0, 0, 2}, ForceMode::VelocityChange);
    EXPECT_NEAR(body.velocity().z, 2.f, 1e-3f);
    // Kinematic, it goes only where its transform is put, and its parts follow.
    body.isKinematic = true;
    crate.transform().SetPosition({20, 6, 0});
    Steps(20);
    // Compared exactly, over 20 steps: a kinematic body must not have its transform rewritten, not
    // even by rounding.
    EXPECT_EQ(crate.transform().position(), (Vector3{20, 6, 0}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{20, 10, 0}, {0, -1, 0}}, hit));
    // The crate's centre at 6 plus half its box gives 6.5, so the collider followed the transform
    // to its new place.
    EXPECT_NEAR(hit.point.y, 6.5f, 1e-3f);
    body.isKinematic = false;
    Steps(100);
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.05f) << "dynamic again, it falls";
}

TEST_F(PhysicsSceneTest, ObjectsDestroyedByACallbackHearNothingMoreAndNothingCrashes) {
    BoxCollider& rock = Box("Rock", {2, 0.5f, 0}, {1, 1, 4});
    auto& smasher = rock.gameObject().AddComponent<Smasher>();
    auto& rockEars = rock.gameObject().AddComponent<Recorder>();
    std::vector<Ref<Recorder>> victims;  // keeps what they heard readable after destruction
    for (int i = 0; i < 3; ++i) {
        // Three walkers reach the rock in the same step.
        CharacterController& w = Walker("Victim" + std::to_string(i), {0, 0, -1.f + i});
        victims.push_back(Ref<Recorder>(&w.gameObject().AddComponent<Recorder>()));
        Box("Part", {0.8f, 0.5f, -1.f + i}, {0.5f, 0.5f, 0.5f}, &w.gameObject());
    }
    Steps(1);
    for (int s = 0; s < 10; ++s) {
        // Walkers already destroyed are skipped, while the loop goes on stepping after the hit at
        // the rock, so late calls to dead objects would still show up.
        for (auto& v : victims)
            if (v.Exists()) v->GetComponent<CharacterController>()->Move({0.1f, 0, 0});
        Steps(1);
    }
    // The part's front starts at x = 1.05 and the rock's face is at 1.5, so the three touch
    // together. Destroying the first must not swallow the enter calls for the others.
    EXPECT_EQ(smasher.enters, 3);
    for (auto& v : victims) {
        EXPECT_FALSE(v.Exists());
        // The reference no longer counts as existing, but get still reaches the recorder, whose
        // counters show that no exit was sent to it.
        EXPECT_EQ(v.get()->exits, 0);
    }
    EXPECT_EQ(rockEars.exits, 0) << "the other side left the world: no exit";
    EXPECT_EQ(scene.GetSystem<PhysicsScene>().colliderCount(), 1);
}

TEST_F(PhysicsSceneTest, PairsNobodyListensToAreNotTracked) {
    Ground();
    for (int i = 0; i < 4; ++i) Walker("Crowd" + std::to_string(i), {i * 3.f, 0, 0});
    CharacterController& listener = Walker("Monster", {0, 0, 10});
    Steps(2);
    EXPECT_TRUE(world().contactReports().empty()) << "walkers on the ground report nothing";
    // The walker has stood on the ground for two steps by now. Listening starts the pair afresh,
    // so an old touch arrives as an enter and the second step does not repeat it.
    auto& ears = listener.gameObject().AddComponent<Recorder>();
    Steps(2);
    EXPECT_EQ(ears.enters, 1) << "the ground it stands on, once someone listens";
    EXPECT_EQ(ears.last.collider->gameObject().name(), "Ground");
}

// A crowd's trigger volumes listen for what hits them; on a silent pair with the ground they
// still stand and walk on it and bump into walls of that layer, but are never paired with it.
TEST_F(PhysicsSceneTest, SilentLayerPairsCollideButNeverReport) {
    scene.settings().layers = {"Default", "Ground", "Crowd"};
    // Pairs are given as indexes into the layer list above: 1 is Ground and 2 is Crowd.
    scene.settings().silentLayerPairs = {{1, 2}};
    Ground().gameObject().SetLayer(1);
    Box("Wall", {3, 1, 0}, {1, 2, 10}).gameObject().SetLayer(1);
    CharacterController& walker = Walker("Walker", {0, 0, 0});
    walker.gameObject().SetLayer(2);
    auto& volume = walker.gameObject().AddComponent<CapsuleCollider>();
    volume.isTrigger = true;
    volume.center = {0, 1, 0};
    // Wider than the controller and reaching to y = -0.2, so the volume overlaps the ground and
    // later the wall. Were those pairs not silent, the single trigger enter expected below would
    // become more.
    volume.radius = 1.2f;
    auto& ears = walker.gameObject().AddComponent<Recorder>();
    Box("Marker", {1, 1, 1.1f}, {0.2f, 0.2f, 0.2f});  // Default layer, within the volume's reach only
    Steps(2);
    for (int i = 0; i < 20; ++i) {
        walker.Move({0.3f, -0.05f, 0});
        Steps(1);
    }
    EXPECT_NEAR(walker.transform().position().x, 2.5f - walker.radius, 0.01f) << "the wall still blocks";
    EXPECT_NEAR(walker.transform().position().y, 0.f, 0.01f) << "the ground still carries";
    EXPECT_EQ(ears.enters, 0) << "nothing from the ground or the wall";
    // The marker is the only thing heard. The walker's own controller, which lies inside the
    // volume, does not set it off either.
    EXPECT_EQ(ears.triggerEnters, 1);
    ASSERT_NE(ears.lastTrigger, nullptr);
    EXPECT_EQ(ears.lastTrigger->gameObject().name(), "Marker");
}

TEST_F(PhysicsSceneTest, StageFileDeclaresCollidersBodiesControllersAndLayers) {
    // Layers and ignored pairs are given by name here. The pillar's MeshCollider names no mesh,
    // and loading must still not throw.
    const char* stage = R"({
      "settings": { "layers": ["Default", "Ground", "Monster", "Ghost"],
                    "ignoredLayerPairs": [["Monster", "Ghost"]] },
      "objects": [
        { "id": "ground", "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
          "components": [ { "type": "BoxCollider", "size": [100, 1, 100] } ] },
        { "id": "ghost", "name": "Ghost", "layer": "Ghost", "position": [3, 1, 0],
          "components": [ { "type": "BoxCollider", "size": [1, 2, 10] } ] },
        { "id": "zone", "name": "Zone", "position": [0, 1, 8],
          "components": [ { "type": "SphereCollider", "radius": 2, "center": [0, 0.5, 0], "isTrigger": true } ] },
        { "id": "pillar", "name": "Pillar", "position": [-4, 0, 0],
          "components": [ { "type": "CapsuleCollider", "radius": 0.5, "height": 4, "direction": 2 },
                          { "type": "MeshCollider" } ] },
        { "id": "crate", "name": "Crate", "position": [0, 3, -5],
          "components": [ { "type": "Rigidbody", "mass": 4, "drag": 0.5, "useGravity": true },
                          { "type": "BoxCollider" } ] },
        { "id": "player", "name": "Player", "layer": "Monster",
          "components": [ { "type": "CharacterController", "radius": 0.4, "height": 1.8,
                            "center": [0, 0.9, 0], "stepOffset": 0.25, "slopeLimit": 40 } ] } ] })";
    ASSERT_NO_THROW(StageLoader::LoadStageText(scene, stage, "physics-stage.json"));
    GameObject* player = scene.FindById("player");
    ASSERT_NE(player, nullptr);
    auto* controller = player->GetComponent<CharacterController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FLOAT_EQ(controller->stepOffset, 0.25f);
    EXPECT_FLOAT_EQ(controller->slopeLimit, 40.f);
    // Bounds are read before any step, so the loaded fields must already show in them. For the
    // zone, position 1 and centre offset 0.5 add up to 1.5.
    EXPECT_NEAR(controller->bounds().size().y, 1.8f, 1e-4f);
    auto* zone = scene.FindById("zone")->GetComponent<SphereCollider>();
    EXPECT_TRUE(zone->isTrigger);
    EXPECT_NEAR(zone->bounds().center.y, 1.5f, 1e-4f);
    auto* pillar = scene.FindById("pillar")->GetComponent<CapsuleCollider>();
    EXPECT_NEAR(pillar->bounds().size().z, 4.f, 1e-4f) << "direction 2 lies along z";
    EXPECT_FLOAT_EQ(scene.FindById("crate")->GetComponent<Rigidbody>()->mass, 4.f);

    Steps(50);
    EXPECT_NEAR(scene.FindById("crate")->transform().position().y, 0.5f, 0.05f) << "the crate fell";
    for (int i = 0; i < 20; ++i) controller->Move({0.3f, -0.05f, 0});
    // The ghost box spans x 2.5 to 3.5, right across the path. Reaching 20 * 0.3 = 6 means nothing
    // held the player up.
    EXPECT_NEAR(player->transform().position().x, 6.f, 1e-3f) << "Monster and Ghost layers ignore each other";
    RaycastHit hit;
    // An ignored layer pair concerns colliders only; a ray still meets the ghost box that the
    // player walked through.
    ASSERT_TRUE(Physics::Raycast({{3, 5, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ghost");
}

TEST_F(PhysicsSceneTest, BadStageFieldsAreReportedNotCrashedOn) {
    const char* stage = R"({ "objects": [ { "id": "a", "name": "A",
        "components": [ { "type": "BoxCollider", "size": "big" } ] } ] })";
    // A wrong type raises StageError and is not replaced by a default size.
    EXPECT_THROW(StageLoader::LoadStageText(scene, stage, "bad.json"), StageError);
}

TEST_F(PhysicsSceneTest, MeshColliderTakesTheRenderersModelOrItsOwnMesh) {
    GameObject& floor = scene.CreateGameObject("Floor");
    floor.transform().SetLocalScale({2, 1, 2});
    auto& mesh = floor.AddComponent<MeshCollider>();
    mesh.sharedMesh = MeshFactory::Plane({10, 10});
    Steps(1);
    RaycastHit hit;
    // The plane reaches 5 units each way, doubled to 10 by the object's scale. The ray at 9 hits
    // only if the scale is applied, and the one at 11 limits how far it may reach.
    ASSERT_TRUE(Physics::Raycast({{9, 5, 9}, {0, -1, 0}}, hit)) << "scaled with its object";
    EXPECT_NEAR(hit.point.y, 0.f, 1e-4f);
    EXPECT_EQ(hit.collider, &mesh);
    EXPECT_FALSE(Physics::Raycast({{11, 5, 0}, {0, -1, 0}}));
}

}  // namespace
}  // namespace mega
