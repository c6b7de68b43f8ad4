#pragma once
// The first attached game controller (SDL game controller API): its left stick for steering and
// rumble for the game's haptic impacts. Controllers may come and go while the game runs: the
// window's GamepadAdded and GamepadRemoved events open and close them. Mappings for pads SDL
// does not know come from SDL's community database format, through $SDL_GAMECONTROLLERCONFIG
// (read by SDL itself) or mapping files.
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/window/Haptics.hpp"
#include "platform/window/Window.hpp"

namespace mega {

class Gamepad {
public:
    Gamepad() = default;
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // Starts controller support, adds the mappings of every file in `mappingFiles` that exists,
    // and opens a controller that is already plugged in.
    bool Open(const std::vector<std::string>& mappingFiles = {});
    // Adds the mappings of one file; the number added, or -1 when it cannot be read.
    static int AddMappings(const std::string& path);
    // Opens a controller plugged in, closes one pulled out (other events are ignored).
    void Handle(const WindowEvent& event);
    // Reads the start button; call once a frame.
    void Update();
    bool attached() const { return controller_ != nullptr; }
    std::string name() const;
    // Device axes, each -1..1, y down; zero without a controller.
    Vector2 LeftStick() const;
    // Start pressed this frame (pauses, as Esc does).
    bool TakeStartPress();
    void Rumble(HapticImpact impact);

private:
    void OpenFirst();
    void Close();

    void* controller_ = nullptr;  // SDL_GameController
    bool open_ = false;
    bool startDown_ = false, startPressed_ = false;
};

}  // namespace mega
