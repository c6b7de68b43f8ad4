// The physics server on its own: capsule moves, contacts, triggers, layers, rays, bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/PhysicsWorld.hpp"

namespace mega {
namespace {

constexpr float kDt = 0.02f;

// Works on PhysicsWorld directly, without scene or components. Colliders are raw pointers owned by
// the world, and nothing moves or is reported unless a test calls Move or Step.
class PhysicsWorldTest : public ::testing::Test {
protected:
    // Takes half extents, so a half of 0.5 is a box one unit wide. No body and no kinematic flag
    // are set, which makes the box static.
    PhysicsCollider* AddBox(Vector3 center, Vector3 half, int layer = 0, bool trigger = false,
                            Quaternion rotation = {}) {
        PhysicsColliderDesc d;
        d.shape = PhysicsShape::Box(half);
        d.position = center;
        d.rotation = rotation;
        d.layer = layer;
        d.isTrigger = trigger;
        return world.CreateCollider(d);
    }
    PhysicsCollider* AddGround() { return AddBox({0, -0.5f, 0}, {200, 0.5f, 200}); }
    // An upright capsule whose feet are at `feet`.
    PhysicsCollider* AddCapsule(Vector3 feet, float radius = 0.5f, float height = 2.f, int layer = 0,
                                uint32_t group = 0) {
        PhysicsColliderDesc d;
        d.shape = PhysicsShape::Capsule(radius, height);
        // The world places a capsule by its centre, so half the height is added. A capsule of
        // height 2 standing on y = 0 therefore reads y = 1 in the tests.
        d.position = feet + Vector3{0, height * 0.5f, 0};
        // Marks the capsule as something that moves. Two static colliders do not form a pair, so
        // contacts with walls and ground would otherwise go unreported.
        d.kinematic = true;
        d.layer = layer;
        d.group = group;
        return world.CreateCollider(d);
    }
    // Uses the fixture's settings, so a test can change stepOffset or slopeLimit beforehand.
    CapsuleMoveResult Move(PhysicsCollider* c, Vector3 d) { return world.MoveCapsule(c, d, settings); }

    // Phases reported for the pair (a, b) by one step, in order.
    std::vector<ContactPhase> StepPhases(PhysicsCollider* a, PhysicsCollider* b) {
        world.Step(kDt);
        std::vector<ContactPhase> phases;
        for (auto& r : world.contactReports())
            if ((r.a == a && r.b == b) || (r.a == b && r.b == a)) phases.push_back(r.phase);
        return phases;
    }

    PhysicsWorld world;
    CapsuleMoveSettings settings;
};

// ---- the capsule controller ----

struct SlideCase {
    float speed;      // distance per move
    Vector3 heading;  // into the wall at +x
};

// Found by GoogleTest through argument-dependent lookup. Failures and test listings then show the
// values instead of raw bytes.
void PrintTo(const SlideCase& c, std::ostream* os) {
    *os << c.speed << " per move toward (" << c.heading.x << ", " << c.heading.z << ")";
}

class CapsuleSlideTest : public PhysicsWorldTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(CapsuleSlideTest, SlidesAlongAWallAndNeverPassesThrough) {
    AddGround();
    AddBox({2, 2, 0}, {0.5f, 2, 50});  // face at x = 1.5
    PhysicsCollider* capsule = AddCapsule({0, 0, 0});
    const SlideCase& c = GetParam();
    Vector3 step = c.heading.Normalized() * c.speed + Vector3{0, -0.05f, 0};
    // Keeps the total path near 30 units whatever the speed: about 1500 moves at 0.02, six at 5
    // and a single one at 60. That way one distance check fits all cases.
    int moves = static_cast<int>(std::ceil(30.f / c.speed));
    float lastZ = 0;
    for (int i = 0; i < moves; ++i) {
        CapsuleMoveResult r = Move(capsule, step);
        // The face is at x = 1.5 and the radius 0.5, so the centre may not pass 1.0. It is checked
        // on each move, since a later push back could hide a brief passage.
        ASSERT_LE(r.position.x, 1.0f + 1e-3f) << "through the wall at move " << i;
        ASSERT_NEAR(r.position.y, 1.0f, 0.01f) << "left the ground at move " << i;
        ASSERT_GE(r.position.z, lastZ - 1e-4f);
        ASSERT_TRUE(HasFlag(r.flags, CollisionFlags::Below));
        lastZ = r.position.z;
        world.Step(kDt);
    }
    // It kept the part of the move along the wall.
    Vector3 tangent = c.heading.Normalized();
    // With heading (1, 0, 1) the tangent's z is 0.707, so 30 units give 21.2 along the wall. One
    // unit is allowed for the way to the wall and a tenth for losses, leaving about 18.2 as the
    // least.
    EXPECT_GT(lastZ, 0.9f * (30.f * tangent.z - 1.f));
    EXPECT_NEAR(world.Position(capsule).x, 1.0f, 0.01f);
}

// The wall is one unit thick. Moves of 5, 40 and 60 would end beyond it if only the end position
// were tested, so they need a real sweep. The slowest ones look for creep through the face.
INSTANTIATE_TEST_SUITE_P(Speeds, CapsuleSlideTest,
                         ::testing::Values(SlideCase{0.02f, {1, 0, 1}}, SlideCase{0.3f, {1, 0, 1}},
                                           SlideCase{5.f, {1, 0, 1}}, SlideCase{60.f, {1, 0, 1}},
                                           SlideCase{0.05f, {1, 0, 0.2f}}, SlideCase{40.f, {1, 0, 0.2f}}));

TEST_F(PhysicsWorldTest, CapsuleStopsAtAWallHitHeadOnAndReportsSides) {
    AddGround();
    AddBox({2, 2, 0}, {0.5f, 2, 5});
    PhysicsCollider* capsule = AddCapsule({0, 0, 0});
    CapsuleMoveResult r;
    for (int i = 0; i < 10; ++i) r = Move(capsule, {0.4f, -0.05f, 0});
    EXPECT_NEAR(r.position.x, 1.0f, 0.01f);
    // A head-on hit has no part along the wall, so the capsule must not drift sideways while it
    // keeps pushing.
    EXPECT_NEAR(r.position.z, 0.f, 1e-3f);
    EXPECT_TRUE(HasFlag(r.flags, CollisionFlags::Sides));
}

TEST_F(PhysicsWorldTest, CapsuleSlidesAlongATurnedWallAndIntoItsCorner) {
    AddGround();
    // Two walls meeting at a right angle, turned 45 degrees about y: a V opening toward -x.
    Quaternion turn = Quaternion::Euler(0, 45, 0);
    AddBox({3, 2, 0}, {0.25f, 2, 3}, 0, false, turn);
    AddBox({3, 2, 0}, {3, 2, 0.25f}, 0, false, turn);
    // Starts 0.2 off the middle, so it meets one wall first and has to slide along it before the
    // second one stops it.
    PhysicsCollider* capsule = AddCapsule({-2, 0, 0.2f});
    // Asks for 20 units in all, far more than the way to the corner, so most of the moves press
    // into both walls at once.
    for (int i = 0; i < 200; ++i) Move(capsule, {0.1f, -0.05f, 0});
    Vector3 p = world.Position(capsule);
    // Pushed into the V it ends wedged in the corner, outside both walls.
    EXPECT_LT(p.x, 3.f - 0.25f * std::sqrt(2.f));
    EXPECT_NEAR(p.z, 0.f, 0.35f);
    EXPECT_NEAR(p.y, 1.f, 0.01f);
}

TEST_F(PhysicsWorldTest, CapsuleFallsOntoTheGroundAndIsGrounded) {
    AddGround();
    PhysicsCollider* capsule = AddCapsule({0, 3, 0});
    // From a centre at y = 4 this reaches only 3, two units above standing height. The full
    // distance is used and the capsule is not yet grounded.
    CapsuleMoveResult r = Move(capsule, {0, -1, 0});
    EXPECT_FALSE(HasFlag(r.flags, CollisionFlags::Below));
    EXPECT_NEAR(r.position.y, 3.f, 1e-4f);
    // Five units down would carry the centre to -2. The sweep stops it at 1, its half height above
    // the ground.
    r = Move(capsule, {0, -5, 0});
    EXPECT_TRUE(HasFlag(r.flags, CollisionFlags::Below));
    EXPECT_NEAR(r.position.y - 1.f, 0.f, 0.005f);
}

TEST_F(PhysicsWorldTest, CapsuleLandsOnABoxItFallsOnto) {
    AddGround();
    AddBox({0, 0.5f, 0}, {0.6f, 0.5f, 0.6f});  // top at 1, narrower than the capsule's reach
    PhysicsCollider* capsule = AddCapsule({0, 4, 0});
    // The centre starts at 5. Box top 1 plus half height 1 makes it stop at 2, and standing on a
    // box counts as Below just as the ground does.
    CapsuleMoveResult r = Move(capsule, {0, -6, 0});
    EXPECT_TRUE(HasFlag(r.flags, CollisionFlags::Below));
    EXPECT_NEAR(r.position.y, 2.f, 0.01f);
}

struct StepCase {
    float obstacleHeight;
    bool climbs;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.obstacleHeight << (c.climbs ? " m, climbed" : " m, blocked"); }

class CapsuleStepTest : public PhysicsWorldTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CapsuleStepTest, ClimbsOnlyObstaclesWithinTheStepOffset) {
    AddGround();
    float h = GetParam().obstacleHeight;
    // Half the obstacle's height is used both as centre and as half extent, so its bottom rests on
    // the ground and its top is at h.
    AddBox({4, h * 0.5f, 0}, {2, h * 0.5f, 2});  // from x = 2 to 6
    PhysicsCollider* capsule = AddCapsule({0, 0, 0});
    settings.stepOffset = 0.3f;
    for (int i = 0; i < 40; ++i) Move(capsule, {0.1f, -0.05f, 0});
    Vector3 p = world.Position(capsule);
    if (GetParam().climbs) {
        // Climbing must not cost any way: 40 moves of 0.1 reach x = 4, in the middle of the
        // obstacle. The centre is then higher by exactly the obstacle's height.
        EXPECT_NEAR(p.x, 4.f, 0.05f);
        EXPECT_NEAR(p.y, 1.f + h, 0.02f);
    } else {
        // Blocked means stopped at the face: 2 less the radius of 0.5.
        EXPECT_NEAR(p.x, 1.5f, 0.01f);
        EXPECT_NEAR(p.y, 1.f, 0.01f);
    }
}

// The value 0.28 lies just under the step offset of 0.3 and 0.5 lies above it, so the limit is
// tested from both sides.
INSTANTIATE_TEST_SUITE_P(Heights, CapsuleStepTest,
                         ::testing::Values(StepCase{0.15f, true}, StepCase{0.28f, true}, StepCase{0.5f, false},
                                           StepCase{1.5f, false}));

struct SlopeCase {
    float degrees;
    bool climbs;
};

void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.degrees << (c.climbs ? " deg, climbed" : " deg, blocked"); }

class CapsuleSlopeTest : public PhysicsWorldTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(CapsuleSlopeTest, WalksUpSlopesUpToTheLimitOnly) {
    AddGround();
    // A long ramp rising toward +x, its foot at x = 2.
    float a = GetParam().degrees * Mathf::Deg2Rad;
    float half = 6;
    // The ramp is a tilted slab placed by its centre. Subtracting 0.5 * cos(a) in y brings the
    // lower edge of its upper face to y = 0, flush with the ground, so there is no ledge to bump
    // into.
    Vector3 center{2 + half * std::cos(a), half * std::sin(a) - 0.5f * std::cos(a), 0};
    AddBox(center, {half, 0.5f, 3}, 0, false, Quaternion::Euler(0, 0, GetParam().degrees));
    PhysicsCollider* capsule = AddCapsule({0, 0, 0});
    settings.slopeLimit = 45;
    // Stepping is turned off, otherwise a steep ramp might be climbed as a row of small steps and
    // the slope limit would go untested.
    settings.stepOffset = 0;
    for (int i = 0; i < 100; ++i) Move(capsule, {0.1f, -0.05f, 0});
    Vector3 p = world.Position(capsule);
    // The centre starts at y = 1. Above 2 means the capsule gained more than a unit of height;
    // below 1.6 leaves room for a small rise at the foot but not for a climb.
    if (GetParam().climbs)
        EXPECT_GT(p.y, 2.f);
    else
        EXPECT_LT(p.y, 1.6f);
}

INSTANTIATE_TEST_SUITE_P(Angles, CapsuleSlopeTest,
                         ::testing::Values(SlopeCase{20, true}, SlopeCase{35, true}, SlopeCase{60, false},
                                           SlopeCase{75, false}));

TEST_F(PhysicsWorldTest, CapsulesBlockEachOtherButNotTheirOwnGroup) {
    AddGround();
    PhysicsCollider* a = AddCapsule({0, 0, 0}, 0.5f, 2, 0, 7);
    PhysicsCollider* b = AddCapsule({3, 0, 0});
    AddCapsule({0, 0, 1.2f}, 0.5f, 2, 0, 7);  // a part of a's own body, right beside it
    for (int i = 0; i < 20; ++i) Move(a, {0.2f, -0.05f, 0});
    // Two radii of 0.5 keep the centres one unit apart, so a stops at x = 2 although its moves add
    // up to 4.
    EXPECT_NEAR(world.Position(a).x, 2.f, 0.01f);
    // A capsule that is run into is an obstacle and does not get shoved along.
    EXPECT_NEAR(world.Position(b).x, 3.f, 1e-5f);
    Vector3 before = world.Position(a);
    Move(a, {0, 0, 0.5f});  // through its own part
    EXPECT_NEAR(world.Position(a).z, before.z + 0.5f, 1e-4f);
}

TEST_F(PhysicsWorldTest, CapsuleStartingInsideABoxIsPushedOut) {
    AddGround();
    AddBox({1, 1, 0}, {0.5f, 1, 0.5f});
    PhysicsCollider* capsule = AddCapsule({0.2f, 0, 0});  // overlaps the box by 0.3
    Move(capsule, {0, -0.05f, 0});
    // The box's near face is at x = 0.5, so a radius of 0.5 puts the freed centre at x = 0. The
    // move itself has no x part; the shift comes from the push alone.
    EXPECT_NEAR(world.Position(capsule).x, 0.f, 0.01f);
}

// A vehicle switched to its controller next to a parked car turned across the street.
TEST_F(PhysicsWorldTest, CapsuleStartingInsideATurnedBoxIsPushedOutOfItsNearestFace) {
    AddGround();
    const Quaternion turn = Quaternion::Euler(0, 30, 0);
    AddBox({0, 1, 0}, {1, 1, 2}, 0, false, turn);
    // The direction of the turned +x face. The checks below project onto it, since neither x nor z
    // alone tells the distance to that face.
    const Vector3 face = turn * Vector3{1, 0, 0};
    PhysicsCollider* capsule = AddCapsule(face * 1.2f);  // 0.3 into the box's +x face
    Move(capsule, {0, -0.05f, 0});
    const Vector3 p = world.Position(capsule);
    // Half extent 1 plus radius 0.5 gives 1.5. The second projection stays at 0, so the push ran
    // straight out and not slantwise along the face.
    EXPECT_NEAR(Vector3::Dot({p.x, 0, p.z}, face), 1.5f, 0.01f);
    EXPECT_NEAR(Vector3::Dot({p.x, 0, p.z}, turn * Vector3{0, 0, 1}), 0.f, 0.01f);
    EXPECT_NEAR(p.y, 1.f, 0.01f);
}

// Units sent to the same fallback point land on one spot: they must come apart side by side,
// none pushed into the ground or onto another's head.
TEST_F(PhysicsWorldTest, CapsulesPlacedOnOneSpotComeApartLevel) {
    AddGround();
    std::vector<PhysicsCollider*> pile;
    // Identical centres give no direction to separate in, so the world has to choose one, and it
    // must be horizontal.
    for (int i = 0; i < 4; ++i) pile.push_back(AddCapsule({0, 0, 0}));
    // Each capsule clears its overlaps only during its own move. Freeing one can press it into
    // another, so the pile gets several rounds to settle.
    for (int frame = 0; frame < 10; ++frame)
        for (PhysicsCollider* c : pile) Move(c, {0, -0.05f, 0});
    for (size_t i = 0; i < pile.size(); ++i) {
        Vector3 a = world.Position(pile[i]);
        EXPECT_NEAR(a.y, 1.f, 0.01f) << "capsule " << i;
        for (size_t j = i + 1; j < pile.size(); ++j) {
            Vector3 b = world.Position(pile[j]);
            // Measured in the ground plane on purpose: capsules stacked on top of each other would
            // be far apart in space but fail here. Two radii make 1, less a small tolerance.
            EXPECT_GE(Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}), 0.99f) << i << " and " << j;
        }
    }
}

TEST_F(PhysicsWorldTest, DisabledCapsuleDoesNotMove) {
    AddGround();
    PhysicsCollider* capsule = AddCapsule({0, 0, 0});
    world.SetEnabled(capsule, false);
    // A disabled capsule returns its present position and no flags, so callers can use the result
    // without a special case.
    CapsuleMoveResult r = Move(capsule, {1, 0, 0});
    EXPECT_EQ(r.position.x, 0.f);
    EXPECT_EQ(r.flags, CollisionFlags::None);
}

// ---- layers ----

// A walker keeps what is static around it from move to move; whatever changes there must
// still stop it at once.
struct SurroundingsCase {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing and get all
    // they need as arguments.
    void (*change)(PhysicsWorld& world, PhysicsCollider* wall, PhysicsCollider* ground);
};

class CapsuleSurroundingsTest : public PhysicsWorldTest, public ::testing::WithParamInterface<SurroundingsCase> {};

TEST_P(CapsuleSurroundingsTest, AChangeJustAheadStopsAWalkerThatHasBeenWalkingInTheOpen) {
    PhysicsCollider* ground = AddGround();
    PhysicsCollider* wall = AddBox({30, 2, 0}, {0.5f, 2, 5});  // far off at first
    PhysicsCollider* capsule = AddCapsule({0, 0, 0});
    // The moves are tiny, so whatever was gathered around the walker still covers the next move.
    // Nothing but the change itself can make it look again.
    for (int i = 0; i < 5; ++i) Move(capsule, {0.01f, -0.05f, 0});
    ASSERT_NEAR(world.Position(capsule).x, 0.05f, 1e-3f);
    GetParam().change(world, wall, ground);  // a wall face at x 0.6, within the last move's reach
    // Unhindered, this would end at x = 0.25. The face at 0.6 less the radius of 0.5 must stop it
    // at 0.1. No step lies between the change and this move.
    Move(capsule, {0.2f, -0.05f, 0});
    EXPECT_NEAR(world.Position(capsule).x, 0.1f, 0.01f);
}

// The three changes reach x = 0.6 in different ways: a new wall at 1.1 - 0.5, the far wall moved
// to the same place, and the far wall grown to 30 - 29.4.
INSTANTIATE_TEST_SUITE_P(
    Changes, CapsuleSurroundingsTest,
    ::testing::Values(
        SurroundingsCase{"WallBuiltAhead",
                         [](PhysicsWorld& w, PhysicsCollider*, PhysicsCollider*) {
                             PhysicsColliderDesc d;
                             d.shape = PhysicsShape::Box({0.5f, 2, 5});
                             d.position = {1.1f, 2, 0};
                             w.CreateCollider(d);
                         }},
        SurroundingsCase{"FarWallMovedInFront", [](PhysicsWorld& w, PhysicsCollider* wall,
                                                   PhysicsCollider*) { w.SetPose(wall, {1.1f, 2, 0}, {}); }},
        SurroundingsCase{"FarWallGrownUpToIt",
                         [](PhysicsWorld& w, PhysicsCollider* wall, PhysicsCollider*) {
                             w.SetShape(wall, PhysicsShape::Box({29.4f, 2, 5}));
                         }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, WalkerFallsWhenTheGroundUnderItIsTakenAway) {
    PhysicsCollider* ground = AddGround();
    PhysicsCollider* capsule = AddCapsule({0, 0, 0});
    for (int i = 0; i < 3; ++i) Move(capsule, {0.05f, -0.05f, 0});
    ASSERT_NEAR(world.Position(capsule).y, 1.f, 0.01f);
    // The walker has just been standing on this collider. Anything it kept about its surroundings
    // must be dropped now, or the next move would use a destroyed object.
    world.DestroyCollider(ground);
    Move(capsule, {0, -0.5f, 0});
    // The whole 0.5 is fallen, without a last stop on the vanished ground.
    EXPECT_NEAR(world.Position(capsule).y, 0.5f, 1e-3f);
}

TEST_F(PhysicsWorldTest, LayersThatDoNotCollideLetTheCapsuleThrough) {
    AddGround();
    AddBox({2, 2, 0}, {0.5f, 2, 5}, 3);
    PhysicsCollider* capsule = AddCapsule({0, 0, 0}, 0.5f, 2, 4);
    // Only the pair of layers 3 and 4 is switched off. The ground on layer 0 still carries the
    // capsule, and a pair that does not collide does not report either.
    world.SetLayerCollision(3, 4, false);
    for (int i = 0; i < 10; ++i) Move(capsule, {0.5f, -0.05f, 0});
    EXPECT_NEAR(world.Position(capsule).x, 5.f, 1e-3f);
    EXPECT_FALSE(world.layers().Reports(3, 4));
}

TEST_F(PhysicsWorldTest, SilentLayersStillBlockButReportNothing) {
    AddGround();
    PhysicsCollider* wall = AddBox({2, 2, 0}, {0.5f, 2, 5}, 3);
    PhysicsCollider* capsule = AddCapsule({0, 0, 0}, 0.5f, 2, 4);
    world.SetLayerReporting(3, 4, false);
    for (int i = 0; i < 10; ++i) Move(capsule, {0.5f, -0.05f, 0});
    EXPECT_NEAR(world.Position(capsule).x, 1.f, 0.01f);
    // The capsule is resting against the wall at this point, so the empty result comes from the
    // silent layers and not from a lack of touch.
    EXPECT_TRUE(StepPhases(capsule, wall).empty());
    world.SetLayerReporting(3, 4, true);
    // Reporting can be turned back on while the two are touching; the pair then opens with Begin
    // and not with Stay.
    EXPECT_EQ(StepPhases(capsule, wall), std::vector<ContactPhase>{ContactPhase::Begin});
}

// ---- contacts ----

TEST_F(PhysicsWorldTest, ContactBeginsOnceStaysAndExitsOverATouchAndLeave) {
    AddGround();
    PhysicsCollider* wall = AddBox({2, 2, 0}, {0.5f, 2, 5});
    PhysicsCollider* capsule = AddCapsule({-1, 0, 0});
    EXPECT_TRUE(StepPhases(capsule, wall).empty());
    // The front is at x = -0.5 and the wall at 1.5, so 3 units press the capsule against the face
    // and leave it at x = 1.
    Move(capsule, {3, -0.05f, 0});  // stopped against the wall
    EXPECT_EQ(StepPhases(capsule, wall), std::vector<ContactPhase>{ContactPhase::Begin});
    for (int i = 0; i < 3; ++i) {
        Move(capsule, {0.1f, -0.05f, 0.05f});  // keeps pressing while sliding
        // A pair that goes on touching gives exactly one Stay per step, even while the contact
        // point slides along the wall.
        EXPECT_EQ(StepPhases(capsule, wall), std::vector<ContactPhase>{ContactPhase::Stay});
    }
    Move(capsule, {-1, 0, 0});
    EXPECT_EQ(StepPhases(capsule, wall), std::vector<ContactPhase>{ContactPhase::Exit});
    // Exit is reported once. After it the pair is forgotten, which is why the next touch can start
    // with Begin again.
    EXPECT_TRUE(StepPhases(capsule, wall).empty());
    Move(capsule, {2, 0, 0});
    EXPECT_EQ(StepPhases(capsule, wall), std::vector<ContactPhase>{ContactPhase::Begin});
}

TEST_F(PhysicsWorldTest, ContactPointsFaceTheLowerSerialSide) {
    // Created before the wall, so the capsule has the lower serial and becomes side a. Swapping
    // these two lines would swap a and b and turn the normal around.
    PhysicsCollider* capsule = AddCapsule({0, 0, 0});
    PhysicsCollider* wall = AddBox({2, 2, 0}, {0.5f, 2, 5});
    Move(capsule, {3, 0, 0});
    world.Step(kDt);
    // There is no ground in this test, so the wall's contact is the only one and can be read at
    // index 0.
    ASSERT_EQ(world.contactReports().size(), 1u);
    const PhysicsContactReport& r = world.contactReports()[0];
    EXPECT_EQ(r.a, capsule);
    EXPECT_EQ(r.b, wall);
    EXPECT_EQ(r.userA, nullptr);
    ASSERT_GE(r.pointCount, 1u);
    // The points of the step's reports lie in one shared list. firstPoint and pointCount mark the
    // stretch that belongs to this report, and the count is checked before the list is read.
    const PhysicsContactPoint& p = world.contactPoints()[r.firstPoint];
    EXPECT_NEAR(p.normal.x, -1.f, 1e-3f);  // from the wall toward the capsule
    EXPECT_NEAR(p.point.x, 1.5f, 0.01f);
    // Touching includes a small gap: a pair may be reported with a positive separation, up to the
    // contact offset.
    EXPECT_LE(p.separation, PhysicsWorld::kContactOffset);
}

TEST_F(PhysicsWorldTest, DisabledColliderLeavesWithoutExitAndReturnsWithBegin) {
    PhysicsCollider* wall = AddBox({2, 2, 0}, {0.5f, 2, 5});
    PhysicsCollider* capsule = AddCapsule({0, 0, 0});
    Move(capsule, {3, 0, 0});
    EXPECT_EQ(StepPhases(capsule, wall), std::vector<ContactPhase>{ContactPhase::Begin});
    world.SetEnabled(wall, false);
    // A disabled collider drops its pairs silently. Code that tracks touches must not wait for an
    // Exit after disabling one side.
    EXPECT_TRUE(StepPhases(capsule, wall).empty());
    Move(capsule, {1, 0, 0});  // nothing in the way now
    EXPECT_NEAR(world.Position(capsule).x, 2.f, 0.01f);
    PhysicsRayHit hit;
    // The ray runs through the capsule as well, so a hit as such is allowed; it just may not be
    // the wall.
    EXPECT_FALSE(world.Raycast({{-5, 1, 0}, {1, 0, 0}}, PhysicsWorld::kUnlimited, ~0u, hit, true) &&
                 hit.collider == wall);
    // Takes the capsule out of the wall's place first. Otherwise the wall would come back around
    // it, and the test would see a push out instead of a fresh touch.
    Move(capsule, {-3, 0, 0});
    world.SetEnabled(wall, true);
    Move(capsule, {3, 0, 0});
    EXPECT_EQ(StepPhases(capsule, wall), std::vector<ContactPhase>{ContactPhase::Begin});
}

TEST_F(PhysicsWorldTest, StaticCollidersNeverPairWithEachOther) {
    PhysicsCollider* a = AddBox({0, 0, 0}, {1, 1, 1});
    PhysicsCollider* b = AddBox({0.5f, 0, 0}, {1, 1, 1});
    // The boxes overlap by 1.5, yet neither can move, so their overlap is not worth tracking.
    EXPECT_TRUE(StepPhases(a, b).empty());
}

TEST_F(PhysicsWorldTest, PairsWithoutAListenerOnEitherSideAreNeitherTrackedNorReported) {
    PhysicsCollider* ground = AddGround();
    PhysicsCollider* zone = AddBox({0, 1, 0}, {1, 1, 1}, 0, true);
    PhysicsCollider* walker = AddCapsule({0, 0, 0});
    // The first flag is for contacts and the second for triggers. Other tests get reports without
    // this call, so listening is on by default and has to be turned off on both sides.
    world.SetListening(ground, false, false);
    world.SetListening(zone, false, false);
    world.SetListening(walker, false, false);
    world.Step(kDt);
    EXPECT_TRUE(world.contactReports().empty());
    EXPECT_TRUE(world.triggerReports().empty());
    Move(walker, {2, -0.1f, 0});
    EXPECT_NEAR(world.Position(walker).y, 1.f, 0.01f) << "still stands on the silent ground";
    Move(walker, {-2, -0.1f, 0});
    world.SetListening(walker, true, false);  // contacts only
    // One listening side is enough: the ground stays silent, yet the pair is reported, and it
    // begins now although the walker stood there before.
    EXPECT_EQ(StepPhases(walker, ground), std::vector<ContactPhase>{ContactPhase::Begin});
    EXPECT_TRUE(world.triggerReports().empty());
    world.SetListening(zone, false, true);
    world.Step(kDt);
    // The walker is already inside the zone when the zone starts to listen, and this still counts
    // as an entry.
    ASSERT_EQ(world.triggerReports().size(), 1u);
    EXPECT_TRUE(world.triggerReports()[0].entered);
}

// ---- triggers ----

TEST_F(PhysicsWorldTest, TriggerReportsEntryAndExitButNeverBlocks) {
    AddGround();
    PhysicsCollider* zone = AddBox({3, 1, 0}, {1, 1, 1}, 0, true);
    PhysicsCollider* capsule = AddCapsule({0, 0, 0});
    // Steps the world once per call and picks out the pair in either order. True stands for an
    // entry, false for an exit.
    auto triggerEvents = [&] {
        world.Step(kDt);
        std::vector<bool> entered;
        for (auto& r : world.triggerReports())
            if ((r.a == zone && r.b == capsule) || (r.a == capsule && r.b == zone)) entered.push_back(r.entered);
        return entered;
    };
    EXPECT_TRUE(triggerEvents().empty());
    // The zone spans x 2 to 4. The capsule's centre ends inside it with no distance lost, so the
    // trigger did not hold it up.
    Move(capsule, {2.5f, -0.05f, 0});
    EXPECT_NEAR(world.Position(capsule).x, 2.5f, 1e-4f);
    EXPECT_EQ(triggerEvents(), std::vector<bool>{true});
    Move(capsule, {0.5f, -0.05f, 0});
    EXPECT_TRUE(triggerEvents().empty());  // still inside: no repeat
    for (auto& r : world.contactReports()) EXPECT_TRUE(r.a != zone && r.b != zone);
    // From x = 3 to 8 in one move, which leaves the zone completely and gives a single exit.
    Move(capsule, {5, -0.05f, 0});
    EXPECT_EQ(triggerEvents(), std::vector<bool>{false});
}

// ---- rays ----

TEST_F(PhysicsWorldTest, RayReturnsTheNearestHitOnTheMaskedLayers) {
    PhysicsCollider* near = AddBox({5, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
    PhysicsCollider* far = AddBox({10, 0, 0}, {0.5f, 0.5f, 0.5f}, 2);
    PhysicsRayHit hit;
    Ray ray{{0, 0, 0}, {1, 0, 0}};
    ASSERT_TRUE(world.Raycast(ray, PhysicsWorld::kUnlimited, ~0u, hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
    EXPECT_NEAR(hit.point.x, 4.5f, 0.01f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-3f);
    // The mask has one bit per layer, so 1u << 2 selects layer 2 alone. The nearer box on layer 1
    // must not hide the far one.
    ASSERT_TRUE(world.Raycast(ray, PhysicsWorld::kUnlimited, 1u << 2, hit));
    EXPECT_EQ(hit.collider, far);
    EXPECT_NEAR(hit.distance, 9.5f, 0.01f);
    // The far box's face is at 9.5, so a limit of 9 ends just before it.
    EXPECT_FALSE(world.Raycast(ray, 9.f, 1u << 2, hit));   // too short
    EXPECT_FALSE(world.Raycast(ray, PhysicsWorld::kUnlimited, 1u << 3, hit));
    EXPECT_FALSE(world.Raycast({{0, 0, 0}, {-1, 0, 0}}, PhysicsWorld::kUnlimited, ~0u, hit));
}

// Boxes are met face by face, a turned one at its turned faces.
TEST_F(PhysicsWorldTest, RayMeetsTurnedBoxesAtTheirFaces) {
    PhysicsCollider* turned = AddBox({10, 0, 0}, {1, 1, 1}, 0, false, Quaternion::Euler(0, 45, 0));
    PhysicsRayHit hit;
    ASSERT_TRUE(world.Raycast({{0, 0, 0}, {1, 0, 0}}, PhysicsWorld::kUnlimited, ~0u, hit));
    EXPECT_EQ(hit.collider, turned);
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.f), 1e-3f) << "the corner points at the ray";
    ASSERT_TRUE(world.Raycast({{0, 0, 0.5f}, {1, 0, 0}}, PhysicsWorld::kUnlimited, ~0u, hit));
    // Off the corner by 0.5 in z, the ray meets one of the two faces turned toward it. Its normal
    // leans equally to -x and +z, each by sqrt(0.5).
    EXPECT_NEAR(hit.normal.x, -std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(hit.normal.z, std::sqrt(0.5f), 1e-3f);
    EXPECT_FALSE(world.Raycast({{0, 2, 0}, {1, 0, 0}}, PhysicsWorld::kUnlimited, ~0u, hit)) << "passes above";
}

TEST_F(PhysicsWorldTest, RayCanSkipTriggers) {
    AddBox({5, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, true);
    PhysicsCollider* solid = AddBox({10, 0, 0}, {0.5f, 0.5f, 0.5f});
    PhysicsRayHit hit;
    // The last argument leaves triggers out, so the ray passes the nearer box at 5 and finds the
    // solid one at 10.
    ASSERT_TRUE(world.Raycast({{0, 0, 0}, {1, 0, 0}}, PhysicsWorld::kUnlimited, ~0u, hit, false));
    EXPECT_EQ(hit.collider, solid);
}

TEST_F(PhysicsWorldTest, RayHitsAStaticMesh) {
    auto mesh = std::make_shared<PhysicsMesh>();
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Two triangles of three vertex indexes each, sharing the edge between vertices 0 and 2, make
    // up the square.
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    PhysicsColliderDesc d;
    d.shape = PhysicsShape::Mesh(mesh);
    d.position = {0, 1, 0};
    PhysicsCollider* floor = world.CreateCollider(d);
    PhysicsRayHit hit;
    ASSERT_TRUE(world.Raycast({{1, 10, 1}, {0, -1, 0}}, PhysicsWorld::kUnlimited, ~0u, hit));
    EXPECT_EQ(hit.collider, floor);
    EXPECT_NEAR(hit.point.y, 1.f, 1e-3f);
    // Only the size of the normal's y is checked, so the test holds whichever side of the
    // triangles counts as front.
    EXPECT_NEAR(std::fabs(hit.normal.y), 1.f, 1e-3f);
}

// ---- rigid bodies ----

PhysicsBody* AddBallBody(PhysicsWorld& world, Vector3 at, float mass, float radius = 0.5f, bool gravity = true) {
    PhysicsBodyDesc b;
    b.position = at;
    b.mass = mass;
    b.useGravity = gravity;
    // Angular drag would eat into the spin that the torque test measures.
    b.angularDrag = 0;
    PhysicsBody* body = world.CreateBody(b);
    PhysicsColliderDesc c;
    c.shape = PhysicsShape::Sphere(radius);
    // With a body given, the collider's position is relative to that body. Left at its default, it
    // centres the ball on the body.
    world.CreateCollider(c, body);
    return body;
}

TEST_F(PhysicsWorldTest, ImpulseChangesVelocityByImpulseOverMass) {
    PhysicsBody* body = AddBallBody(world, {0, 10, 0}, 2.f, 0.5f, false);
    world.AddImpulse(body, {4, 0, -2});
    // Impulse over mass gives 4 / 2 = 2 and -2 / 2 = -1. It shows at once, before any step.
    Vector3 v = world.Velocity(body);
    EXPECT_NEAR(v.x, 2.f, 1e-4f);
    EXPECT_NEAR(v.z, -1.f, 1e-4f);
    world.Step(0.5f);
    // Velocity 2 over half a second moves the body by 1, so the impulse also reaches the motion
    // and no drag slows it.
    EXPECT_NEAR(world.BodyPosition(body).x, 1.f, 1e-3f);
    EXPECT_NEAR(world.BodyPosition(body).y, 10.f, 1e-4f);  // no gravity
}

TEST_F(PhysicsWorldTest, TorqueImpulseSpinsByInverseInertia) {
    // A solid ball of mass m and radius r has inertia 2/5 m r^2 about any axis.
    PhysicsBody* body = AddBallBody(world, {0, 10, 0}, 1.f, 0.5f, false);
    world.AddTorqueImpulse(body, {0, 0.3f, 0});
    float inertia = 0.4f * 1.f * 0.25f;
    // Bullet takes a compound's inertia from its bounding box: (1/12) m (2r)^2 * 2 = 0.1667 for r = 0.5.
    float w = world.AngularVelocity(body).y;
    // The formula for a solid ball gives 0.3 / 0.1 = 3 radians per second, the bounding box 0.3 /
    // 0.1667 = 1.8. The range from 1.5 to 3.03 accepts either but rules out a wrong order of size.
    EXPECT_GT(w, 0.3f / (inertia * 2.f));
    EXPECT_LT(w, 0.3f / inertia * 1.01f);
    EXPECT_NEAR(world.AngularVelocity(body).x, 0.f, 1e-5f);
}

TEST_F(PhysicsWorldTest, DynamicBodyFallsRestsAndReportsWhichColliderTouched) {
    PhysicsCollider* ground = AddGround();
    PhysicsBodyDesc b;
    b.position = {0, 3, 0};
    PhysicsBody* body = world.CreateBody(b);
    PhysicsColliderDesc top, bottom;
    top.shape = bottom.shape = PhysicsShape::Box({0.5f, 0.25f, 0.5f});
    top.position = {0, 0.25f, 0};
    // Both offsets are relative to the body, so the halves form a cube whose lower part alone can
    // meet the ground.
    bottom.position = {0, -0.25f, 0};
    PhysicsCollider* upper = world.CreateCollider(top, body);
    PhysicsCollider* lower = world.CreateCollider(bottom, body);
    int begins = 0, upperReports = 0;
    for (int i = 0; i < 200; ++i) {
        world.Step(kDt);
        for (auto& r : world.contactReports()) {
            // Counts any report that names the upper half, including one with the lower half, so
            // parts of one body must not report each other either.
            if (r.a == upper || r.b == upper) ++upperReports;
            if (r.phase == ContactPhase::Begin && (r.a == lower || r.b == lower) && (r.a == ground || r.b == ground))
                ++begins;
        }
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(upperReports, 0);
    // The body's origin lies between the halves and rests 0.5 above the ground. The lower half's
    // own centre is then at 0.25, so part bounds follow the body.
    EXPECT_NEAR(world.BodyPosition(body).y, 0.5f, 0.02f);
    EXPECT_NEAR(world.GetBounds(lower).center.y, 0.25f, 0.02f);
}

TEST_F(PhysicsWorldTest, DragSlowsABodyAsGameEnginesDefineIt) {
    PhysicsBody* body = AddBallBody(world, {0, 10, 0}, 1.f, 0.5f, false);
    world.SetBodyDrag(body, 5.f, 0);
    world.SetVelocity(body, {10, 0, 0});
    world.Step(kDt);
    // Drag takes the share drag * dt per step: 10 * (1 - 5 * 0.02) = 9. An exponential decay would
    // leave about 9.05, which the tolerance of 0.01 does not let pass.
    EXPECT_NEAR(world.Velocity(body).x, 10.f * (1 - 5.f * kDt), 0.01f);
}

TEST_F(PhysicsWorldTest, DestroyingABodyDestroysItsColliders) {
    PhysicsBody* body = AddBallBody(world, {0, 10, 0}, 1.f);
    AddGround();
    EXPECT_EQ(world.colliderCount(), 2);
    // The ball's collider goes with its body, so any pointer to it is dead from here on. Only the
    // ground remains.
    world.DestroyBody(body);
    EXPECT_EQ(world.colliderCount(), 1);
    // One more step runs to show that the world holds on to nothing of the destroyed body.
    world.Step(kDt);
}

TEST(ContactBoundsTest, BoundsOfEachShapeAtItsPose) {
    PhysicsWorld world;
    PhysicsColliderDesc d;
    // The height includes the round ends: 3 in all gives an extent of 1.5, not 1.5 plus the
    // radius.
    d.shape = PhysicsShape::Capsule(0.5f, 3.f);
    d.position = {1, 2, 3};
    Bounds b = world.GetBounds(world.CreateCollider(d));
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.5f, 1e-5f);
    EXPECT_NEAR(b.center.z, 3.f, 1e-5f);
    d.shape = PhysicsShape::Box({1, 2, 3});
    // The descriptor is reused and keeps its position. A quarter turn about y swaps the half
    // extents of x and z, so 1 and 3 become 3 and 1, while y keeps its full size of 4.
    d.rotation = Quaternion::Euler(0, 90, 0);
    b = world.GetBounds(world.CreateCollider(d));
    EXPECT_NEAR(b.extents.x, 3.f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1.f, 1e-4f);
    EXPECT_NEAR(b.size().y, 4.f, 1e-4f);
}

}  // namespace
}  // namespace mega
