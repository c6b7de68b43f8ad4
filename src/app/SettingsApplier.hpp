#pragma once
// Puts the player's saved settings into effect in the windowed game, once a frame, so a change
// in the settings panel acts at once: the volumes on the audio device, fullscreen on the window,
// vibration on the gamepad's rumble. The keys that change a setting change the saved setting,
// so F11 and the panel's fullscreen switch are one setting, and - and + move the saved master
// volume. Only what changed is applied.
#include <optional>

#include "economy/GameSettings.hpp"

namespace mega {

class AudioDevice;
class Window;
class WindowInput;

class SettingsApplier {
public:
    // The window opens with the saved fullscreen setting (a capture keeps its window): only a
    // change from there toggles it.
    SettingsApplier() : fullscreen_(GameSettings::Load().fullscreen) {}

    void Apply(Window& window, WindowInput& input, AudioDevice& audio);

private:
    bool fullscreen_;
    std::optional<GameSettings> applied_;
    float keysVolume_ = -1;  // the volume handed to the keys last frame
};

}  // namespace mega
