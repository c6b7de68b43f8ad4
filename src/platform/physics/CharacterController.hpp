#pragma once
// An upright capsule moved only by Move: it sweeps through the world and slides along what it
// hits, climbs obstacles up to stepOffset and walks slopes up to slopeLimit. Colliders under its
// object are part of its body. Disabled, it does not move and is out of the world.
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace mega {

class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;
    Vector3 center;
    float stepOffset = 0.3f;
    float slopeLimit = 45.f;  // degrees

    // Moves by `displacement` (world units), sliding along what it hits. Returns where it was
    // blocked: Sides, Above, Below.
    CollisionFlags Move(Vector3 displacement);
    // The last move divided by the frame time it was made in.
    Vector3 velocity() const { return velocity_; }
    bool isGrounded() const { return HasFlag(collisionFlags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return collisionFlags_; }

    void OnDisable() override;
    void Reflect(FieldBinder& f) override;
    ColliderShape BuildShape(Vector3 lossyScale) const override;
    bool ShapeFieldsChanged() const override {
        return center != keptCenter_ || radius != keptRadius_ || height != keptHeight_;
    }
    void KeepShapeFields() override {
        keptCenter_ = center;
        keptRadius_ = radius;
        keptHeight_ = height;
    }
    bool IsController() const override { return true; }

private:
    Vector3 velocity_;
    CollisionFlags collisionFlags_ = CollisionFlags::None;
    Vector3 keptCenter_;
    float keptRadius_ = 0, keptHeight_ = 0;
};

}  // namespace mega
