/*
 * Burns a fire on a countdown: Play sets the timer and the flag, Update takes off the frame time
 * while the flag is set, and Stop clears it when the time runs out or a caller asks.
 */
#include "effects/FireEffectController.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(FireEffectController);

void FireEffectController::Awake() {
    // A stage fire starts idle whatever its particle system was set to do.
    if (particle) particle->Stop();
}

void FireEffectController::Play(float duration) {
    currentTimer = duration;
    isFireing = true;
    // Without a particle system the timer still runs.
    if (particle) particle->Play();
}

void FireEffectController::Stop() {
    if (particle) particle->Stop();
    isFireing = false;
}

void FireEffectController::Update() {
    if (!isFireing) return;
    currentTimer -= Time::deltaTime();
    if (currentTimer <= 0) Stop();
}

void FireEffectController::Reflect(FieldBinder& f) {
    f("particle", particle);
    f("isFireing", isFireing);
    f("currentTimer", currentTimer);
}

}  // namespace mega
