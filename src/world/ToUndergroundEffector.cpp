/*
 * Runs two tweens together, a move down to a fixed height and a longer rotation shake, either at
 * once or when a countdown in Update ends.
 */
#include "world/ToUndergroundEffector.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"
#include "platform/tween/TransformTweens.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(ToUndergroundEffector);

void ToUndergroundEffector::ToUnderground() {
    DOMoveY(transform(), kUndergroundHeight, kSinkDuration);
    DOShakeRotation(transform(), kShakeDuration, kShakeStrength, kShakeVibrato, kShakeRandomness, true);
}

void ToUndergroundEffector::ToUnderground(float delay) {
    DOKill(transform());
    currentTimer = delay;
    isTimer = true;
}

void ToUndergroundEffector::Update() {
    if (!isTimer) return;
    currentTimer -= Time::deltaTime();
    if (currentTimer > 0) return;
    // Cleared before sinking so that one countdown starts one sinking. A delay of 0 sinks on the
    // next Update, not inside the call.
    isTimer = false;
    ToUnderground();
}

void ToUndergroundEffector::Reflect(FieldBinder& f) {
    f("currentTimer", currentTimer);
    f("isTimer", isTimer);
}

}  // namespace mega
