/*
 * Moves an upright capsule through PhysicsScene and remembers the outcome. Move stores the blocked
 * sides and the resulting velocity, which the accessors report until the next successful call or
 * until the controller is disabled.
 */
#include "platform/physics/CharacterController.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/PhysicsScene.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(CharacterController);

CollisionFlags CharacterController::Move(Vector3 displacement) {
    PhysicsScene* physics = physicsScene();
    // A refused move returns before the stored state is touched, so velocity and flags keep their
    // last values.
    if (!isActiveAndEnabled() || !inWorld() || !physics) return CollisionFlags::None;
    Vector3 before = transform().position();
    collisionFlags_ = physics->Move(*this, displacement);
    float dt = Time::deltaTime();
    // Uses the distance really covered, not the one asked for: 0.1 units in 0.02 s gives 5. A
    // frame time of zero gives zero velocity instead of a division by zero.
    velocity_ = dt > 0 ? (transform().position() - before) * (1.f / dt) : Vector3{};
    return collisionFlags_;
}

void CharacterController::OnDisable() {
    Collider::OnDisable();
    // Otherwise isGrounded would still answer from the last move once the controller is disabled.
    velocity_ = {};
    collisionFlags_ = CollisionFlags::None;
}

void CharacterController::Reflect(FieldBinder& f) {
    // A controller is never a trigger, so only its own fields are read.
    f("radius", radius, Range::AtLeast(0));
    f("height", height, Range::AtLeast(0));
    f("center", center);
    f("stepOffset", stepOffset);
    f("slopeLimit", slopeLimit);
}

ColliderShape CharacterController::BuildShape(Vector3 lossyScale) const {
    const Vector3 s{std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)};
    float r = std::fabs(radius) * std::max(s.x, s.z);
    float h = std::max(std::fabs(height) * s.y, 2 * r);
    return {PhysicsShape::Capsule(r, h), Vector3::Scale(center, lossyScale), Quaternion::identity()};
}

}  // namespace mega
