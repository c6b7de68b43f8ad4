#pragma once
// A dynamic body made of the colliders on its object and its children. The physics step moves it
// and writes its pose back to the transform; moving the transform by hand teleports it. A
// kinematic body is moved only by its transform (and pushes dynamic bodies it meets).
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mega {

class PhysicsScene;
struct PhysicsBody;

enum class ForceMode {
    Force,          // newtons, applied over one physics step
    Impulse,        // newton-seconds, at once
    VelocityChange  // metres per second, at once, whatever the mass
};

class Rigidbody : public Component {
public:
    float mass = 1.f;
    float drag = 0.f;  // share of the velocity lost per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A force through a world point also turns the body about its centre.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 velocity);
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(FieldBinder& f) override;

private:
    friend class PhysicsScene;
    Vector3 Impulse(Vector3 amount, ForceMode mode, bool angular) const;
    PhysicsScene* system_ = nullptr;
    PhysicsBody* handle_ = nullptr;  // null while kinematic or out of the world
    uint32_t group_ = 0;
    uint64_t syncedVersion_ = 0;
    // Field values the world has.
    float keptMass_ = 0, keptDrag_ = 0, keptAngularDrag_ = 0;
    bool keptGravity_ = true, keptKinematic_ = false;
    Vector3 kinematicVelocity_;  // of a kinematic body, from its last two synced poses
    Vector3 kinematicPosition_;
    size_t slot_ = 0;
};

}  // namespace mega
