#pragma once
// The walking body of every AI figure on foot: moves a capsule controller along a horizontal
// move direction, pulls it down with gravity and turns it smoothly to face the move. It never
// plans a path; each kind only chooses the direction and the speed.
#include <cmath>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class CharacterController;

class CommonAI : public Component {
public:
    // Switched on by Activate, off by Deactivate; may be absent.
    Ref<CharacterController> characterController;
    float defaultSpeed = 1;
    float speed = 1;
    Vector3 moveVector;
    // Left by the last ground check; the walkable ground is assumed at height 0.
    bool grounded = true;
    float groundedRadius = 0.28f;
    float gravity = -15;
    float rotationSmoothTime = 0.12f;
    float verticalVelocity = 0;
    float terminalVelocity = 53;
    float rotationVelocity = 0;  // degrees per second, carried between frames
    bool isActivate = true;

    void Activate();
    void Deactivate();
    void SetSpeed(float newSpeed);
    void Stop();
    void Unstop();
    // Stored as given, not normalised.
    void SetMoveVector(Vector3 newMoveVector);

    void ApplyGravity();
    void Move();
    void GroundedCheck();

    // The base per-frame step; kinds with their own Update call it first.
    void Update() override;
    void Reflect(FieldBinder& f) override;

    // (x, 0, z) normalised, x and z each uniform in [-1, 1]: diagonals come up more often.
    static Vector3 RandomHeading();
    // (x, 0, z) normalised, x and z each -1 or 0: never towards +x or +z.
    static Vector3 RandomIntegerHeading();

protected:
    CommonAI() = default;

private:
    void TurnToMove(float deltaTime);

    // The heading of the last move direction, and the yaw and rotation of the last turn: a body
    // that nothing else turned goes on from there without taking its rotation apart again.
    Vector3 headingOf_{NAN, NAN, NAN};
    float heading_ = 0;
    Quaternion turnedTo_{NAN, NAN, NAN, NAN};
    float turnedYaw_ = 0;
};

}  // namespace mega
