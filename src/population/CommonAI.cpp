#include "population/CommonAI.hpp"

#include <cmath>

#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/CharacterController.hpp"

namespace mega {

namespace {
// The small constant push that keeps a grounded body on the ground.
constexpr float kGroundedVerticalVelocity = -2.f;
constexpr float kRadiansToDegrees = 57.29578f;

// Yaw in degrees of a rotation: the heading of its forward vector in the ground plane. The same
// as the Euler y angle away from straight up or down, without building all three angles.
float YawOf(Quaternion q) {
    const float forwardX = 2.f * (q.x * q.z + q.w * q.y);
    const float forwardZ = q.w * q.w + q.z * q.z - q.x * q.x - q.y * q.y;
    return std::atan2(forwardX, forwardZ) * kRadiansToDegrees;
}

// A pure yaw rotation, the same as Quaternion::Euler(0, yaw, 0).
Quaternion YawRotation(float yawDegrees) {
    const float half = yawDegrees * 0.5f * Mathf::Deg2Rad;
    return {0, std::sin(half), 0, std::cos(half)};
}
}  // namespace

Vector3 CommonAI::RandomHeading() {
    const float x = Random::Range(-1.f, 1.f);
    const float z = Random::Range(-1.f, 1.f);
    return Vector3(x, 0, z).Normalized();
}

Vector3 CommonAI::RandomIntegerHeading() {
    const int x = Random::Range(-1, 1);
    const int z = Random::Range(-1, 1);
    return Vector3(static_cast<float>(x), 0, static_cast<float>(z)).Normalized();
}

void CommonAI::Activate() {
    if (characterController.Exists()) characterController->SetEnabled(true);
    moveVector = RandomHeading();
    isActivate = true;
}

void CommonAI::Deactivate() {
    if (characterController.Exists()) characterController->SetEnabled(false);
    isActivate = false;
}

void CommonAI::SetSpeed(float newSpeed) {
    defaultSpeed = newSpeed;
    speed = newSpeed;
}

void CommonAI::Stop() { speed = 0; }

void CommonAI::Unstop() { speed = defaultSpeed; }

void CommonAI::SetMoveVector(Vector3 newMoveVector) { moveVector = newMoveVector; }

void CommonAI::Update() {
    if (!isActivate) return;
    ApplyGravity();
    Move();
    GroundedCheck();
}

void CommonAI::ApplyGravity() {
    if (grounded && verticalVelocity < 0) verticalVelocity = kGroundedVerticalVelocity;
    // Signed on purpose: with gravity pulling down the velocity only falls, so a fall is never capped.
    if (verticalVelocity < terminalVelocity) verticalVelocity += gravity * Time::deltaTime();
}

void CommonAI::Move() {
    const float dt = Time::deltaTime();
    const Vector3 displacement = moveVector * (speed * dt) + Vector3(0, verticalVelocity * dt, 0);
    if (characterController.Exists())
        characterController->Move(displacement);
    else if (characterController.IsNull())
        transform().Translate(displacement);  // a body without a controller still walks

    // Turns also while stopped, so a standing figure still faces its move direction.
    TurnToMove(dt);
}

void CommonAI::TurnToMove(float deltaTime) {
    if (!(moveVector == headingOf_)) {
        headingOf_ = moveVector;
        heading_ = std::atan2(moveVector.x, moveVector.z) * kRadiansToDegrees;
    }
    Transform& t = transform();
    const float yaw = t.rotation() == turnedTo_ ? turnedYaw_ : YawOf(t.rotation());
    turnedYaw_ = Mathf::SmoothDampAngle(yaw, heading_, rotationVelocity, rotationSmoothTime, deltaTime);
    t.SetRotation(YawRotation(turnedYaw_));
    turnedTo_ = t.rotation();
}

void CommonAI::GroundedCheck() { grounded = transform().position().y < groundedRadius; }

void CommonAI::Reflect(FieldBinder& f) {
    f("characterController", characterController);
    f("defaultSpeed", defaultSpeed);
    f("speed", speed);
    f("moveVector", moveVector);
    f("grounded", grounded);
    f("groundedRadius", groundedRadius);
    f("gravity", gravity);
    f("rotationSmoothTime", rotationSmoothTime);
    f("verticalVelocity", verticalVelocity);
    f("terminalVelocity", terminalVelocity);
    f("rotationVelocity", rotationVelocity);
    f("isActivate", isActivate);
}

}  // namespace mega
