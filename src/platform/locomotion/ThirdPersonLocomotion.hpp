#pragma once
// Walks the object's CharacterController from the movement joystick, relative to the main
// camera's heading: the stick's forward is the camera's forward flattened onto the ground. The
// body turns toward the move and gravity pulls it down while it is in the air. Disabled, it does
// nothing (the body keeps where it is).
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mega {

class Camera;

class ThirdPersonLocomotion : public Component {
public:
    float moveSpeed = 5;         // world units per second at full stick
    float turnSpeed = 720;       // degrees per second toward the move
    float gravity = 20;          // downward acceleration, units per second squared
    float groundedFall = 2;      // small downward speed that keeps the body pressed to the ground
    float inputDeadZone = 0.05f; // stick lengths below this do not move

    // The world-space direction (length 0..1) the stick asks for, relative to `camera`'s yaw;
    // relative to world axes when there is no camera.
    static Vector3 MoveDirection(Vector2 stick, const Camera* camera);

    // One step of dt seconds: move, turn, fall.
    void Step(float dt);
    float verticalSpeed() const { return verticalSpeed_; }

    void Update() override;
    void Reflect(FieldBinder& f) override;

private:
    float verticalSpeed_ = 0;
};

}  // namespace mega
