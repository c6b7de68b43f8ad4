#pragma once
// Turns window events into the game's input: presses on UI buttons (a click is a press and a
// release over the same clickable button), focus and typing for input fields, the floating
// on-screen joystick for presses that reach no UI, WASD/arrows, and the app keys (Esc pauses,
// F11 toggles fullscreen, M mutes, - and + set the master volume). Losing the window's focus pauses,
// unless `pauseOnFocusLoss` is off. No GPU or SDL here, so it is unit tested with plain events and a scene.
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/TouchJoystick.hpp"
#include "platform/window/Window.hpp"

namespace mega {

class Scene;

class WindowInput {
public:
    // Off for automated runs (input scripts, captures): nobody is there to resume them.
    bool pauseOnFocusLoss = true;

    // Handles one event against the scene's UI, laid out for `screenSize` pixels.
    void Handle(const WindowEvent& event, Scene* scene, Vector2 screenSize);
    // Forgets presses, keys and focus (stage switches drop the old scene's controls).
    void Reset();

    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    bool muted() const { return muted_; }
    // Master volume 0..1, in tenths.
    float volume() const { return static_cast<float>(volumeTenths_) / 10.f; }
    // Where - and + go on from (the saved master volume), rounded to tenths.
    void SetVolume(float volume);
    // Real time (Time::realtimeSinceStartup) of the last mute or volume change, for the overlay.
    float soundChangedAt() const { return soundChangedAt_; }
    bool quitRequested() const { return quit_; }
    // True once per F11 press.
    bool TakeFullscreenToggle();
    // Whether text input should be on (a field has the focus).
    bool typing() const { return focused_.Exists(); }

    const TouchJoystick& joystick() const { return stick_; }
    Button* pressedButton() const { return pressed_.Exists() ? pressed_.get() : nullptr; }
    InputField* focusedField() const { return focused_.Exists() ? focused_.get() : nullptr; }
    Vector2 hoverPoint() const { return hover_; }
    bool hovering() const { return hovering_; }

private:
    void PointerDown(const WindowEvent& e, Scene* scene, Vector2 screenSize);
    void PointerUp(const WindowEvent& e, Scene* scene, Vector2 screenSize);
    void OnKey(const WindowEvent& e, bool down);
    void Focus(InputField* field);
    void PublishKeys();
    void PublishStick();

    TouchJoystick stick_;
    Ref<Button> pressed_;
    int pressedPointer_ = -1;
    Ref<InputField> focused_;
    bool up_ = false, down_ = false, left_ = false, right_ = false;
    bool paused_ = false, muted_ = false, quit_ = false, fullscreenToggle_ = false;
    float resumeScale_ = 1;
    int volumeTenths_ = 8;
    float soundChangedAt_ = -100;
    Vector2 hover_;
    bool hovering_ = false;
};

}  // namespace mega
