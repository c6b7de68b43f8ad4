#pragma once
// The floating on-screen stick of phone games: a press anywhere in the lower part of the screen
// puts the stick's centre under the finger, dragging moves the knob. Pure math in window pixels
// (origin top left, y down); the output uses the game's joystick axes (x right, y forward = up
// the screen).
#include "platform/core/Math.hpp"

namespace mega {

class TouchJoystick {
public:
    float activeAreaTop = 0.45f;  // presses below this fraction of the height start the stick
    float radiusFraction = 0.11f; // knob travel, as a fraction of the shorter window side
    float deadZone = 0.12f;       // output below this length reads as zero

    // Starts the stick when `point` lies in the active area; returns whether it did.
    bool Press(int pointerId, Vector2 point, Vector2 screenSize);
    // Moves the knob. Dragging past the rim pulls the centre along, so reversing is instant.
    void Drag(int pointerId, Vector2 point);
    void Release(int pointerId);
    void Cancel();

    bool IsHeld() const { return held_; }
    int pointerId() const { return pointer_; }
    // The stick's value: length at most 1, zero inside the dead zone and when not held.
    Vector2 Value() const;
    Vector2 Center() const { return center_; }
    Vector2 Knob() const { return knob_; }
    float RadiusPixels() const { return radius_; }
    static float RadiusFor(Vector2 screenSize, float fraction);

private:
    bool held_ = false;
    int pointer_ = -1;
    float radius_ = 1;
    Vector2 center_;
    Vector2 knob_;
};

}  // namespace mega
