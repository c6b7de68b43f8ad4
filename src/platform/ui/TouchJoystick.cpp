/*
 * Turns one finger's press, drag and release into a steering vector. Press fixes the radius for
 * the whole hold, Drag pulls the centre along to stay within it, and Value divides by it, so
 * resizing the window mid-hold changes nothing.
 */
#include "platform/ui/TouchJoystick.hpp"

#include <algorithm>

namespace mega {

float TouchJoystick::RadiusFor(Vector2 screenSize, float fraction) {
    // The floor of one pixel keeps the division in Value finite on a zero-sized window.
    return std::max(1.f, std::min(screenSize.x, screenSize.y) * fraction);
}

bool TouchJoystick::Press(int pointerId, Vector2 point, Vector2 screenSize) {
    if (held_) return false;  // one finger steers at a time
    if (point.y < screenSize.y * activeAreaTop || point.y > screenSize.y) return false;
    if (point.x < 0 || point.x > screenSize.x) return false;
    held_ = true;
    pointer_ = pointerId;
    radius_ = RadiusFor(screenSize, radiusFraction);
    center_ = point;
    knob_ = point;
    return true;
}

void TouchJoystick::Drag(int pointerId, Vector2 point) {
    if (!held_ || pointerId != pointer_) return;
    Vector2 offset = point - center_;
    float length = offset.Magnitude();
    // Radius 100, centre x 0, finger x 150: the centre moves to 150 - 150 * 100 / 150 = 50.
    if (length > radius_) center_ = point - offset * (radius_ / length);
    knob_ = point;
}

void TouchJoystick::Release(int pointerId) {
    if (held_ && pointerId == pointer_) Cancel();
}

void TouchJoystick::Cancel() {
    held_ = false;
    pointer_ = -1;
    knob_ = center_;
}

Vector2 TouchJoystick::Value() const {
    if (!held_) return {};
    Vector2 offset = (knob_ - center_) / radius_;
    // Screen y grows downwards; the game's forward is up the screen.
    Vector2 v{offset.x, -offset.y};
    float length = v.Magnitude();
    if (length < deadZone) return {};
    if (length > 1) v = v / length;
    return v;
}

}  // namespace mega
