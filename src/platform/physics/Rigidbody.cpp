/*
 * Turns force, torque and velocity calls on a component into calls on the physics world. Enabling
 * hands the component to the scene's PhysicsScene; after that, pushes go through system_ as
 * impulses, while velocities are read and written directly on the body behind handle_. Without
 * those pointers, writes are dropped and reads give a fallback.
 */
#include "platform/physics/Rigidbody.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/PhysicsScene.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Rigidbody);

void Rigidbody::OnEnable() { scene().GetSystem<PhysicsScene>().Add(*this); }

void Rigidbody::OnDisable() {
    if (system_) system_->Remove(*this);
}

void Rigidbody::Reflect(FieldBinder& f) {
    f("mass", mass);
    f("drag", drag);
    f("angularDrag", angularDrag);
    f("useGravity", useGravity);
    f("isKinematic", isKinematic);
}

// Every mode becomes an impulse: a force acts over one physics step.
Vector3 Rigidbody::Impulse(Vector3 amount, ForceMode mode, bool angular) const {
    // With a step of 0.02 s, a force of 10 becomes an impulse of 0.2. A linear VelocityChange of 3
    // on a mass of 2 becomes 6, which the world divides by the mass to get 3 back.
    switch (mode) {
        case ForceMode::Force:
            return amount * Time::fixedDeltaTime();
        case ForceMode::Impulse:
            return amount;
        case ForceMode::VelocityChange:
            // A change of spin independent of the mass is only meaningful for the linear part.
            return angular ? amount : amount * mass;
    }
    return amount;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (system_) system_->AddImpulse(*this, Impulse(force, mode, false), {});
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (system_) system_->AddImpulse(*this, {}, Impulse(torque, mode, true));
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (!system_ || !handle_) return;
    Vector3 impulse = Impulse(force, mode, false);
    // Measured from the centre of mass, so a push straight through it adds no spin; arm (1,0,0)
    // with impulse (0,2,0) gives a turning impulse of (0,0,2).
    Vector3 arm = position - system_->world().CenterOfMass(handle_);
    system_->AddImpulse(*this, impulse, Vector3::Cross(arm, impulse));
}

Vector3 Rigidbody::velocity() const {
    // Only handle_ is tested, so it must never be set while system_ is null.
    if (handle_) return system_->world().Velocity(handle_);
    return isKinematic ? kinematicVelocity_ : Vector3{};
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (handle_) system_->world().SetVelocity(handle_, v);
}

Vector3 Rigidbody::angularVelocity() const { return handle_ ? system_->world().AngularVelocity(handle_) : Vector3{}; }

void Rigidbody::SetAngularVelocity(Vector3 v) {
    if (handle_) system_->world().SetAngularVelocity(handle_, v);
}

bool Rigidbody::IsSleeping() const { return !handle_ || system_->world().IsSleeping(handle_); }

}  // namespace mega
