#pragma once
// Engine-internal (physics sources only): moves an upright kinematic capsule by a displacement,
// sweeping it through the world and sliding along what it hits.
//
// A move costs one broadphase box query for what moves, and now and then one for what is static
// around it (see PhysicsStaticSurroundings). What it finds is split into ground planes (static
// boxes lying flat whose top face spans the whole reach of the move, handled analytically) and
// obstacles, which get Bullet convex sweeps. A walker in the open sweeps nothing at all.
#include <vector>

#include "platform/physics/PhysicsBackend.hpp"
#include "platform/physics/PhysicsCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace mega {

class PhysicsCapsuleMover {
public:
    static constexpr float kSkin = 0.003f;  // gap kept to what the capsule rests against
    // How far around a move its static surroundings are looked up: a walker gets a few dozen
    // frames out of one look-up.
    static constexpr float kStaticRoom = 1.f;

    explicit PhysicsCapsuleMover(PhysicsBackend& backend) : backend_(backend) {}

    CapsuleMoveResult Move(PhysicsCollider& capsule, Vector3 displacement, const CapsuleMoveSettings& settings);

private:
    struct Hit {
        bool hit = false;
        float fraction = 1.f;
        Vector3 normal;
        btCollisionObject* object = nullptr;  // null for a ground plane
    };
    class Gatherer;
    class StaticList;

    void Begin(PhysicsCollider& capsule, const CapsuleMoveSettings& settings);
    void Gather(Vector3 position, Vector3 displacement);
    // The static objects the capsule collides with that may meet [lo, hi], kept with it.
    const std::vector<PhysicsStaticSurroundings::Kept>& KeptStatics(const btVector3& lo, const btVector3& hi,
                                                                    uint32_t mask);
    // Whether the capsule collides with the object at all.
    bool Blocks(const btCollisionObject& object) const;
    static void BoundsOf(const btCollisionObject& object, btVector3& lo, btVector3& hi);
    bool IsGroundPlane(const PhysicsCollider& box, const btVector3& lo, const btVector3& hi, float feet,
                       float& top) const;
    // Where along a downward move from `feet` the first ground plane stops it (1: none does).
    float PlaneFraction(float feet, float dy) const;
    Hit Sweep(Vector3 from, Vector3 delta) const;
    Vector3 Slide(Vector3 position, Vector3 delta);
    bool IsEdge(const Hit& hit, Vector3 rest) const;
    bool TryStep(Vector3& position, const Hit& wall, Vector3 rest);
    Vector3 SnapDown(Vector3 position);
    Vector3 Recover(Vector3 position);
    float Feet(Vector3 position) const { return position.y - halfHeight_; }

    PhysicsBackend& backend_;
    // State of the move under way.
    PhysicsCollider* self_ = nullptr;
    const btConvexShape* shape_ = nullptr;
    float radius_ = 0, halfHeight_ = 0;
    float cosSlope_ = 0, stepOffset_ = 0;
    float lifted_ = 0;
    bool stepped_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    struct Obstacle {
        btCollisionObject* object;
        btVector3 lo, hi;  // its box now
    };
    std::vector<Obstacle> obstacles_;
    std::vector<float> planes_;  // heights of the ground planes' top faces
};

}  // namespace mega
