#pragma once
// The first attached game controller (SDL game controller API): its left stick for steering and
// rumble for the game's haptic impacts. Controllers may come and go while the game runs.
#include "platform/core/Math.hpp"
#include "platform/window/Haptics.hpp"

namespace mega {

class Gamepad {
public:
    Gamepad() = default;
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    bool Open();
    // Picks up a newly attached controller and drops a removed one; call once a frame.
    void Update();
    bool attached() const { return controller_ != nullptr; }
    // Device axes, each -1..1, y down; zero without a controller.
    Vector2 LeftStick() const;
    // Start pressed this frame (pauses, as Esc does).
    bool TakeStartPress();
    void Rumble(HapticImpact impact);

private:
    void* controller_ = nullptr;  // SDL_GameController
    bool open_ = false;
    bool startDown_ = false, startPressed_ = false;
    int scanCountdown_ = 0;
};

}  // namespace mega
