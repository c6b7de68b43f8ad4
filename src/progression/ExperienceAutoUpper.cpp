/*
 * Pays a character a steady trickle of experience while switched on. Update counts the timer down,
 * adds the current amount, announces it through the shared Earned event and starts the timer
 * again.
 */
#include "progression/ExperienceAutoUpper.hpp"

#include "characters/BaseCharacter.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(ExperienceAutoUpper);

void ExperienceAutoUpper::Awake() {
    currentTimer = OneSecond;
    currentExperiencePerSecond = baseExperiencePerSecond;
}

void ExperienceAutoUpper::Activate() {
    if (isActive) return;
    // Each switch-on begins a full wait, so time counted before a Deactivate is lost; the early
    // return keeps repeated calls from delaying a payment.
    currentTimer = OneSecond;
    isActive = true;
}

void ExperienceAutoUpper::Deactivate() { isActive = false; }

void ExperienceAutoUpper::SetExperienceForSecond(int newExperienceForSecond) {
    // Leaves the timer alone: the new amount applies in full to the payment already being waited
    // for.
    currentExperiencePerSecond = newExperienceForSecond;
}

void ExperienceAutoUpper::Update() {
    if (!isActive) return;
    currentTimer -= Time::deltaTime();
    if (currentTimer > 0) return;
    baseCharacter->AddExperience(currentExperiencePerSecond);
    if (BaseCharacter::Earned.HasSubscribers())
        BaseCharacter::Earned.Invoke(*baseCharacter, EarningSource::Trickle, currentExperiencePerSecond, 0);
    // The overshoot is dropped: at most one payment per frame, however long the frame.
    currentTimer = OneSecond;
}

void ExperienceAutoUpper::Reflect(FieldBinder& f) {
    f("baseCharacter", baseCharacter);
    f("baseExperiencePerSecond", baseExperiencePerSecond);
}

}  // namespace mega
