#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context (through libepoxy), high-DPI
// aware, resizable, with a fullscreen toggle. It turns SDL's events into our own WindowEvents,
// with every pointer position in drawable pixels (origin top left, y down) so mouse, touch and
// the renderer agree on one coordinate system. Device hot-plug events pass through as
// WindowEvents too, for the audio device and the gamepad to act on.
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace mega {

enum class Key { Unknown, Escape, F11, M, W, A, S, D, Up, Down, Left, Right, Backspace, Return, Space, VolumeDown, VolumeUp };

struct WindowEvent {
    enum class Type {
        Quit, Resized, FocusLost, FocusGained, KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Text,
        // Devices plugged in or out while the game runs (sound output, game controllers).
        AudioDeviceAdded, AudioDeviceRemoved, GamepadAdded, GamepadRemoved
    };
    Type type = Type::Quit;
    Key key = Key::Unknown;
    bool repeat = false;  // a key held down repeating
    int pointer = 0;      // 0 = mouse; touches get their own ids
    int device = 0;       // device events: SDL's device index (added) or instance id (removed)
    Vector2 position;     // drawable pixels
    std::string text;     // typed UTF-8
};

struct WindowSettings {
    std::string title = "Megastomp";
    int width = 0;   // 0: a 9:16 portrait window fitted to the display
    int height = 0;
    bool vsync = true;
    bool fullscreen = false;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its GL context current; false with `error` on failure (no
    // display, no GL 3.3).
    bool Open(const WindowSettings& settings, std::string* error);
    bool isOpen() const { return window_ != nullptr; }

    // Appends every pending event.
    void Poll(std::vector<WindowEvent>& out);
    void Swap();
    // Whether swaps wait for the display; without it the caller paces frames itself.
    bool vsync() const { return vsync_; }
    Vector2 DrawableSize() const;
    void ToggleFullscreen();
    bool IsFullscreen() const;
    // Text input on or off (it raises the on-screen keyboard on phones).
    void SetTextInput(bool on);
    // Seconds since SDL started, at high resolution.
    static double Now();

private:
    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    float pixelRatio_ = 1;     // drawable pixels per window point
    bool textInput_ = false;
    bool vsync_ = false;
};

}  // namespace mega
