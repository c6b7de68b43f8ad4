/*
 * Routes window events to the scene's UI and to the joystick slots that Input combines. Handle is
 * the way in: a press is tested against the UI first and reaches the floating stick only when it
 * hits none, and a key press goes to a focused field before it can steer or work the app keys. A
 * change to the keys or the stick must be followed by PublishKeys or PublishStick, because Input
 * keeps the last value it was given. Pausing stops game time through Time's scale and lets go of
 * both devices.
 */
#include "platform/ui/WindowInput.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/UIHitTest.hpp"
#include "platform/window/Input.hpp"

namespace mega {

// Pause, mute, volume and a pending quit outlive a reset. Both devices are published last, so
// Input's slots do not keep the old stage's steering.
void WindowInput::Reset() {
    stick_.Cancel();
    pressed_.Reset();
    pressedPointer_ = -1;
    Focus(nullptr);
    up_ = down_ = left_ = right_ = false;
    PublishKeys();
    PublishStick();
}

void WindowInput::SetPaused(bool paused) {
    // Without this return a second pause would find the scale already at 0 and replace the saved
    // resumeScale_ with 1.
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        resumeScale_ = Time::timeScale() > 0 ? Time::timeScale() : 1.f;
        Time::SetTimeScale(0);
        // Nothing keeps steering behind the pause overlay.
        stick_.Cancel();
        up_ = down_ = left_ = right_ = false;
        pressed_.Reset();
        PublishKeys();
        PublishStick();
    } else {
        Time::SetTimeScale(resumeScale_);
    }
}

// Whole tenths keep repeated steps from drifting: 0.84 is stored as 8, and 1.3 becomes 13 and is
// clamped to 10.
void WindowInput::SetVolume(float volume) { volumeTenths_ = Mathf::Clamp(Mathf::RoundToInt(volume * 10.f), 0, 10); }

bool WindowInput::TakeFullscreenToggle() {
    bool t = fullscreenToggle_;
    fullscreenToggle_ = false;
    return t;
}

void WindowInput::Focus(InputField* field) {
    // focusedField() is null once the field is destroyed, so a dead field's flag is never written.
    if (InputField* old = focusedField(); old && old != field) old->isFocused = false;
    focused_ = field ? Ref<InputField>(field) : Ref<InputField>();
    if (field) field->isFocused = true;
}

void WindowInput::PublishKeys() { Input::SetJoystick(InputSource::Keyboard, Input::FromKeys(up_, down_, left_, right_)); }
void WindowInput::PublishStick() { Input::SetJoystick(InputSource::TouchStick, stick_.Value()); }

void WindowInput::PointerDown(const WindowEvent& e, Scene* scene, Vector2 screenSize) {
    if (paused_) {
        SetPaused(false);  // a tap anywhere resumes
        return;
    }
    if (!scene) return;
    if (Button* b = UIHitTest::ButtonAt(*scene, e.position, screenSize)) {
        Focus(nullptr);
        pressed_ = Ref<Button>(b);
        pressedPointer_ = e.pointer;
        return;
    }
    if (InputField* f = UIHitTest::InputFieldAt(*scene, e.position, screenSize)) {
        Focus(f);
        return;
    }
    Focus(nullptr);
    // A press on a panel (or a disabled button) is the UI's; only a bare press steers.
    if (UIHitTest::TopmostAt(*scene, e.position, screenSize)) return;
    if (stick_.Press(e.pointer, e.position, screenSize)) PublishStick();
}

void WindowInput::PointerUp(const WindowEvent& e, Scene* scene, Vector2 screenSize) {
    // Only the pointer that pressed the button can click it; another finger lifting meanwhile
    // leaves the press alone. The press is forgotten before Click() runs, and a release over
    // anything else just drops it.
    if (pressed_.Exists() && e.pointer == pressedPointer_) {
        Button* b = pressed_.get();
        pressed_.Reset();
        pressedPointer_ = -1;
        if (scene && UIHitTest::ButtonAt(*scene, e.position, screenSize) == b) b->Click();
    }
    stick_.Release(e.pointer);
    PublishStick();
}

void WindowInput::OnKey(const WindowEvent& e, bool down) {
    // Only key-downs stop here. A release falls through to the switch, so a W held before the
    // field took the focus does not stay down afterwards.
    if (InputField* f = focusedField(); f && down) {
        if (e.key == Key::Backspace) f->Backspace();
        if (e.key == Key::Return || e.key == Key::Escape) Focus(nullptr);
        return;  // typing never steers or mutes
    }
    switch (e.key) {
        case Key::W: case Key::Up: up_ = down; break;
        case Key::S: case Key::Down: down_ = down; break;
        case Key::A: case Key::Left: left_ = down; break;
        case Key::D: case Key::Right: right_ = down; break;
        case Key::Escape: if (down && !e.repeat) SetPaused(!paused_); return;
        case Key::F11: if (down && !e.repeat) fullscreenToggle_ = true; return;
        case Key::M:
            if (down && !e.repeat) {
                muted_ = !muted_;
                soundChangedAt_ = Time::realtimeSinceStartup();
            }
            return;
        case Key::VolumeDown:
        case Key::VolumeUp:
            if (down) {
                volumeTenths_ = Mathf::Clamp(volumeTenths_ + (e.key == Key::VolumeUp ? 1 : -1), 0, 10);
                soundChangedAt_ = Time::realtimeSinceStartup();
            }
            return;
        default: return;
    }
    // Keys pressed during a pause are not remembered. One still held on resuming steers again at
    // its next repeat event, since the direction keys accept repeats.
    if (paused_) up_ = down_ = left_ = right_ = false;
    PublishKeys();
}

void WindowInput::Handle(const WindowEvent& e, Scene* scene, Vector2 screenSize) {
    using T = WindowEvent::Type;
    switch (e.type) {
        case T::Quit: quit_ = true; break;
        case T::FocusLost:
            if (!pauseOnFocusLoss) break;
            // SetPaused returns at once when the game is already paused, so the keys are let go
            // here as well.
            up_ = down_ = left_ = right_ = false;
            PublishKeys();
            SetPaused(true);
            break;
        case T::PointerDown: PointerDown(e, scene, screenSize); break;
        case T::PointerUp: PointerUp(e, scene, screenSize); break;
        case T::PointerMove:
            // Pointer 0 is the mouse; Window numbers fingers from 1, so touches never move the
            // hover point.
            if (e.pointer == 0) {
                hover_ = e.position;
                hovering_ = true;
            }
            stick_.Drag(e.pointer, e.position);
            PublishStick();
            break;
        case T::KeyDown: OnKey(e, true); break;
        case T::KeyUp: OnKey(e, false); break;
        case T::Text:
            if (InputField* f = focusedField(); f && f->IsEditable()) f->TypeCharacter(e.text);
            break;
        case T::Resized:
        case T::FocusGained:
        case T::AudioDeviceAdded:
        case T::AudioDeviceRemoved:
        case T::GamepadAdded:
        case T::GamepadRemoved: break;
    }
}

}  // namespace mega
