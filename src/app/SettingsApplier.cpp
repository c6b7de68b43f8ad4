#include "app/SettingsApplier.hpp"

#include <cmath>

#include "platform/audio/AudioDevice.hpp"
#include "platform/ui/WindowInput.hpp"
#include "platform/window/Haptics.hpp"
#include "platform/window/Window.hpp"

namespace mega {

namespace {
float Fraction(int percent) { return static_cast<float>(percent) / GameSettings::kMaxVolume; }
}  // namespace

void SettingsApplier::Apply(Window& window, WindowInput& input, AudioDevice& audio) {
    GameSettings s = GameSettings::Load();
    const GameSettings saved = s;
    // F11 turns over what is on screen, whatever the desktop did to the window meanwhile.
    bool f11 = input.TakeFullscreenToggle();
    if (f11) s.fullscreen = !window.IsFullscreen();
    if (keysVolume_ >= 0 && input.volume() != keysVolume_)
        s.masterVolume = static_cast<int>(std::lround(input.volume() * GameSettings::kMaxVolume));
    if (!(s == saved)) s.Save();
    input.SetVolume(Fraction(s.masterVolume));
    keysVolume_ = input.volume();

    // A window the desktop took out of fullscreen stays so until the setting changes again.
    if (f11 || s.fullscreen != fullscreen_) {
        if (window.IsFullscreen() != s.fullscreen) window.ToggleFullscreen();
        fullscreen_ = s.fullscreen;
    }
    if (applied_ && *applied_ == s) return;
    audio.SetMasterVolume(Fraction(s.masterVolume));
    audio.SetMusicVolume(Fraction(s.musicVolume));
    audio.SetEffectsVolume(Fraction(s.effectsVolume));
    Haptics::SetEnabled(s.vibration);
    applied_ = s;
}

}  // namespace mega
