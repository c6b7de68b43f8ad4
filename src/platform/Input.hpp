#pragma once
// Player input as the game sees it: the movement joystick. Keyboard, gamepad, the on-screen
// stick, input scripts and the autoplay driver all write it.
#include "platform/Math.hpp"

namespace mega {

class Input {
public:
    // x right, y forward, each in [-1, 1], length at most 1.
    static Vector2 Joystick() { return joystick_; }
    static void SetJoystick(Vector2 value);

private:
    static inline Vector2 joystick_{};
};

}  // namespace mega
