/*
 * Keeps one limited vector per device and recomputes their limited sum whenever a slot is set, so
 * reading the joystick costs nothing.
 */
#include "platform/window/Input.hpp"

#include <cmath>

namespace mega {

Vector2 Input::Limit(Vector2 value) {
    // A NaN would otherwise spread through the sum to every device's input.
    if (std::isnan(value.x)) value.x = 0;
    if (std::isnan(value.y)) value.y = 0;
    value.x = Mathf::Clamp(value.x, -1.f, 1.f);
    value.y = Mathf::Clamp(value.y, -1.f, 1.f);
    const float m = value.Magnitude();
    return m > 1.f ? value / m : value;
}

void Input::SetJoystick(InputSource source, Vector2 value) {
    const int i = Index(source);
    if (i < 0 || i >= kSourceCount) return;
    slots_[i] = Limit(value);
    Combine();
}

void Input::Reset() {
    slots_.fill({});
    joystick_ = {};
}

void Input::Combine() {
    Vector2 sum;
    for (Vector2 v : slots_) sum = sum + v;
    joystick_ = Limit(sum);
}

Vector2 Input::FromKeys(bool forward, bool back, bool left, bool right) {
    const Vector2 v{static_cast<float>(right) - static_cast<float>(left),
                    static_cast<float>(forward) - static_cast<float>(back)};
    const float m = v.Magnitude();
    return m > 1.f ? v / m : v;
}

Vector2 Input::FromGamepad(float deviceX, float deviceY, float deadZone) {
    const Vector2 v = Limit({deviceX, -deviceY});  // devices report y down; forward is up
    const float m = v.Magnitude();
    // Staying below 1 keeps the division below from hitting zero.
    deadZone = Mathf::Clamp(deadZone, 0.f, 0.99f);
    if (m <= deadZone) return {};
    // With a dead zone of 0.2, a stick at length 0.6 comes out at (0.6 - 0.2) / 0.8 = 0.5, in the
    // same direction.
    return v * ((m - deadZone) / (1 - deadZone) / m);
}

}  // namespace mega
