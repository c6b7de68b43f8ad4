/*
 * Bounds the stick by axis, then by length, so a diagonal (1, 1) is stored as about (0.71, 0.71).
 */
#include "platform/Input.hpp"

namespace mega {

void Input::SetJoystick(Vector2 value) {
    value.x = Mathf::Clamp(value.x, -1.f, 1.f);
    value.y = Mathf::Clamp(value.y, -1.f, 1.f);
    float m = value.Magnitude();
    joystick_ = m > 1.f ? value / m : value;
}

}  // namespace mega
