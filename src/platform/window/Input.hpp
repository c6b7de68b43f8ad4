#pragma once
// Player input as the game sees it: the movement joystick. Every device writes its own slot —
// keyboard, gamepad stick and on-screen stick in the windowed backend, input scripts and the
// autoplay driver in headless runs — and the game reads one joystick: the slots summed, each
// axis clamped to [-1, 1] and the length to 1. A device that lets go writes zero.
#include <array>

#include "platform/core/Math.hpp"

namespace mega {

enum class InputSource { Direct, Keyboard, Gamepad, TouchStick, Script, Autoplay };

class Input {
public:
    static constexpr int kSourceCount = 6;

    // x right, y forward, each in [-1, 1], length at most 1.
    static Vector2 Joystick() { return joystick_; }
    static Vector2 joystick() { return joystick_; }
    // One device's slot (stored clamped the same way as the joystick).
    static Vector2 Joystick(InputSource source) { return slots_[Index(source)]; }

    static void SetJoystick(InputSource source, Vector2 value);
    // The Direct slot: for callers that own the stick outright (tests, tools).
    static void SetJoystick(Vector2 value) { SetJoystick(InputSource::Direct, value); }
    // Every slot back to zero (stage loads, tests).
    static void Reset();

    // Arrow keys / WASD: a diagonal is as long as a straight press; opposite keys cancel.
    static Vector2 FromKeys(bool forward, bool back, bool left, bool right);
    // A gamepad stick in device axes (y down, each -1..1): a radial dead zone, with the rest of
    // the travel rescaled so the output still starts at zero and reaches 1.
    static Vector2 FromGamepad(float deviceX, float deviceY, float deadZone = 0.2f);
    // Clamped per axis to [-1, 1], then to length 1; NaN reads as 0.
    static Vector2 Limit(Vector2 value);

private:
    static int Index(InputSource s) { return static_cast<int>(s); }
    static void Combine();

    static inline std::array<Vector2, kSourceCount> slots_{};
    static inline Vector2 joystick_{};
};

}  // namespace mega
