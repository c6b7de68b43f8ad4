/*
 * Counts a timer down on the physics step and combines it with the axis flags into a rotation,
 * applied before the timer moves.
 */
#include "world/Rotator.hpp"

#include <cmath>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Rotator);

Quaternion Rotator::CurrentRotation() const {
    // With only y set, timer 2 gives (0, 1, 0, 2) / sqrt(5), a turn of about 53 degrees; timer 0
    // gives 180.
    const Quaternion q(x ? 1.f : 0.f, y ? 1.f : 0.f, z ? 1.f : 0.f, timer);
    const float length = std::sqrt(Quaternion::Dot(q, q));
    // Zero length only with no axis and the timer exactly at 0.
    if (length == 0.f) return Quaternion::identity();
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

void Rotator::FixedUpdate() {
    transform().SetRotation(CurrentRotation());
    timer -= Time::fixedDeltaTime() * speed;
    if (timer <= kTimerEnd) timer = kTimerStart;
}

void Rotator::Reflect(FieldBinder& f) {
    f("speed", speed);
    f("x", x);
    f("y", y);
    f("z", z);
    f("timer", timer);
}

}  // namespace mega
