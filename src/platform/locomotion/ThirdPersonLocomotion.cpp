#include "platform/locomotion/ThirdPersonLocomotion.hpp"

#include <cmath>

#include "platform/camera/Camera.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/window/Input.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(ThirdPersonLocomotion);

namespace {

// The camera's heading on the ground plane. A camera looking straight down has no forward on
// the ground; its up then points where the top of the screen is.
Vector3 GroundForward(const Camera* camera) {
    if (!camera) return Vector3::forward();
    Transform& t = camera->transform();
    Vector3 f = t.forward();
    f.y = 0;
    if (f.SqrMagnitude() < 1e-6f) {
        f = t.up();
        f.y = 0;
    }
    f = f.Normalized();
    return f.SqrMagnitude() > 0 ? f : Vector3::forward();
}

}  // namespace

Vector3 ThirdPersonLocomotion::MoveDirection(Vector2 stick, const Camera* camera) {
    const Vector3 forward = GroundForward(camera);
    const Vector3 right = Vector3::Cross(Vector3::up(), forward);
    Vector3 move = right * stick.x + forward * stick.y;
    const float m = move.Magnitude();
    return m > 1.f ? move / m : move;
}

void ThirdPersonLocomotion::Update() { Step(Time::deltaTime()); }

void ThirdPersonLocomotion::Step(float dt) {
    if (dt <= 0) return;
    // Looked up each step: the controller may be removed while the locomotion stays.
    CharacterController* controller = GetComponent<CharacterController>();
    if (!controller || !controller->isActiveAndEnabled()) return;

    Vector2 stick = Input::Joystick();
    if (stick.Magnitude() < inputDeadZone) stick = {};
    const Vector3 direction = MoveDirection(stick, Camera::main());

    // On the ground a small steady fall keeps the next move finding the ground beneath; in the
    // air the fall speeds up.
    verticalSpeed_ = controller->isGrounded() ? -groundedFall : verticalSpeed_ - gravity * dt;

    Vector3 displacement = direction * (moveSpeed * dt);
    displacement.y = verticalSpeed_ * dt;
    controller->Move(displacement);

    if (direction.SqrMagnitude() > 1e-8f) {
        Transform& body = transform();
        const float current = body.eulerAngles().y;
        const float target = std::atan2(direction.x, direction.z) * Mathf::Rad2Deg;
        const float step = Mathf::Clamp(Mathf::DeltaAngle(current, target), -turnSpeed * dt, turnSpeed * dt);
        body.SetRotation(Quaternion::Euler(0, current + step, 0));
    }
}

void ThirdPersonLocomotion::Reflect(FieldBinder& f) {
    f("moveSpeed", moveSpeed);
    f("turnSpeed", turnSpeed);
    f("gravity", gravity);
    f("groundedFall", groundedFall);
    f("inputDeadZone", inputDeadZone);
}

}  // namespace mega
