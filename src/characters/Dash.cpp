#include "characters/Dash.hpp"

#include "platform/CharacterController.hpp"
#include "platform/ComponentRegistry.hpp"
#include "platform/FieldBinder.hpp"
#include "platform/Time.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Dash);

void Dash::Awake() { dashForce = baseForce; }

void Dash::RunDash(Vector3 dashVector) {
    moveDirection = Vector3(-dashVector.x, 0, -dashVector.z).Normalized();
    isDash = true;
}

void Dash::FixedUpdate() {
    if (isDash) StartSequence(DashSequence());
}

// Direction and force are read afresh every frame: a new RunDash turns every running sequence.
// The step is the fixed physics step, whatever the frame time.
Sequence Dash::DashSequence() {
    const float startTime = Time::time();
    controller->SetEnabled(true);
    while (Time::time() < startTime + dashTime) {
        if (controller->enabled()) controller->Move(moveDirection * dashForce * Time::fixedDeltaTime());
        co_await NextFrame{};
    }
    isDash = false;
    DashEnded.Invoke();
}

void Dash::Reflect(FieldBinder& f) {
    f("controller", controller);
    f("dashTime", dashTime);
    f("baseForce", baseForce);
    f("dashForce", dashForce);
}

}  // namespace mega
