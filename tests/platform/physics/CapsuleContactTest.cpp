// Capsules against boxes and other capsules, where the physics server works the contacts and
// the sweeps out exactly: turned and tilted boxes, both pair orders, capsules sunk into a box.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsWorld.hpp"

namespace mega {
namespace {

constexpr float kDt = 0.02f;
constexpr float kSkin = 0.003f;  // the gap a move keeps to what it stops against

PhysicsCollider* AddBox(PhysicsWorld& world, Vector3 center, Vector3 half, Quaternion rotation = {}) {
    PhysicsColliderDesc d;
    d.shape = PhysicsShape::Box(half);
    d.position = center;
    d.rotation = rotation;
    return world.CreateCollider(d);
}

// An upright capsule by its centre.
PhysicsCollider* AddCapsule(PhysicsWorld& world, Vector3 center, float radius = 0.5f, float height = 2.f) {
    PhysicsColliderDesc d;
    d.shape = PhysicsShape::Capsule(radius, height);
    d.position = center;
    d.kinematic = true;
    return world.CreateCollider(d);
}

// The first contact point of the pair after one step, seen from `self` (normal toward it).
bool ContactOf(PhysicsWorld& world, PhysicsCollider* self, PhysicsCollider* other, PhysicsContactPoint& out) {
    world.Step(kDt);
    for (const PhysicsContactReport& r : world.contactReports()) {
        if (r.pointCount == 0 || !((r.a == self && r.b == other) || (r.a == other && r.b == self))) continue;
        out = world.contactPoints()[r.firstPoint];
        if (r.a != self) out.normal = out.normal * -1.f;
        return true;
    }
    return false;
}

TEST(CapsuleContactTest, ContactWithATurnedBoxHasItsFaceNormalInBothPairOrders) {
    // A box turned 30 degrees about y, its +x face 1 from its centre; the capsule 0.5 from it.
    const float angle = 30.f * Mathf::Deg2Rad;
    const Quaternion turn{0, std::sin(angle / 2), 0, std::cos(angle / 2)};
    const Vector3 face = turn * Vector3{1, 0, 0};
    for (bool boxFirst : {true, false}) {
        PhysicsWorld world;  // creation order decides which side of the pair is first
        PhysicsCollider* box = boxFirst ? AddBox(world, {0, 1, 0}, {1, 1, 2}, turn) : nullptr;
        PhysicsCollider* capsule = AddCapsule(world, face * 1.505f + Vector3{0, 1, 0});
        if (!boxFirst) box = AddBox(world, {0, 1, 0}, {1, 1, 2}, turn);
        PhysicsContactPoint p;
        ASSERT_TRUE(ContactOf(world, capsule, box, p)) << "box first: " << boxFirst;
        EXPECT_NEAR(Vector3::Dot(p.normal, face), 1.f, 1e-3f);
        EXPECT_NEAR(p.separation, 0.005f, 1e-3f);
        EXPECT_NEAR(Vector3::Dot(p.point, face), 1.0025f, 0.01f);  // between the two surfaces
    }
}

TEST(CapsuleContactTest, SweepsStopAtTheSkinOfTiltedBoxesAndOtherCapsules) {
    PhysicsWorld world;
    CapsuleMoveSettings settings;
    // A wall leaning 20 degrees away about z (its face looks a little up: too steep to walk, a
    // side); a capsule walking into it.
    const float tilt = -20.f * Mathf::Deg2Rad;
    const Quaternion lean{0, 0, std::sin(tilt / 2), std::cos(tilt / 2)};
    PhysicsCollider* wall = AddBox(world, {5, 1, 0}, {0.5f, 3, 3}, lean);
    PhysicsCollider* capsule = AddCapsule(world, {0, 1, 0}, 0.4f, 1.6f);
    CapsuleMoveResult r = world.MoveCapsule(capsule, {4, 0, 0}, settings);
    EXPECT_TRUE(HasFlag(r.flags, CollisionFlags::Sides));
    PhysicsContactPoint p;
    ASSERT_TRUE(ContactOf(world, capsule, wall, p));
    EXPECT_GT(p.separation, 0.f);
    EXPECT_LT(p.separation, kSkin + 2e-3f);

    PhysicsCollider* other = AddCapsule(world, world.Position(capsule) + Vector3{0, 0, 3}, 0.3f, 1.6f);
    r = world.MoveCapsule(other, {0, 0, -5}, settings);  // head on into the first capsule
    EXPECT_NEAR(world.Position(capsule).z - world.Position(other).z, -(0.4f + 0.3f + kSkin), 2e-3f);
    EXPECT_TRUE(HasFlag(r.flags, CollisionFlags::Sides));
}

TEST(CapsuleContactTest, CapsuleSunkIntoABoxIsReportedDeepAndWalksOut) {
    PhysicsWorld world;
    CapsuleMoveSettings settings;
    PhysicsCollider* block = AddBox(world, {0, 2, 0}, {3, 2, 3});
    // Deeper than its radius: the segment is inside the box, 1 from the +x face.
    PhysicsCollider* capsule = AddCapsule(world, {2, 2, 0}, 0.3f, 1.6f);
    PhysicsContactPoint p;
    ASSERT_TRUE(ContactOf(world, capsule, block, p));
    EXPECT_NEAR(p.normal.x, 1.f, 1e-3f);              // out through the nearest face
    EXPECT_NEAR(p.separation, -(1.f + 0.3f), 0.05f);  // as far as it must go, plus its radius
    // Walking out along the face normal is not blocked.
    Vector3 before = world.Position(capsule);
    world.MoveCapsule(capsule, {2, 0, 0}, settings);
    EXPECT_GT(world.Position(capsule).x, before.x + 0.5f);
}

}  // namespace
}  // namespace mega
