/*
 * Owns the SDL window and its OpenGL context, and translates SDL events into WindowEvents. Open
 * has to succeed before the rest is of use; after that Poll gathers the events and Swap shows the
 * finished frame. Pointer positions leave here in drawable pixels, whichever device they came
 * from, so Poll keeps pixelRatio_ and the drawable size current when the window is resized.
 */
#include "platform/window/Window.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>


namespace mega {

namespace {

SDL_Window* W(void* p) { return static_cast<SDL_Window*>(p); }

// Keycodes follow the keyboard layout, so W is the key that types w, wherever it sits. The equals
// key counts as volume up because plus shares it on many layouts.
Key KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_F11: return Key::F11;
        case SDLK_m: return Key::M;
        case SDLK_w: return Key::W;
        case SDLK_a: return Key::A;
        case SDLK_s: return Key::S;
        case SDLK_d: return Key::D;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
        case SDLK_SPACE: return Key::Space;
        case SDLK_MINUS: case SDLK_KP_MINUS: return Key::VolumeDown;
        case SDLK_EQUALS: case SDLK_PLUS: case SDLK_KP_PLUS: return Key::VolumeUp;
        default: return Key::Unknown;
    }
}

// The size asked for, or a portrait window of the phone's 9:16 as tall as most of the display
// allows; a window larger than the display shrinks, keeping its shape.
void FitToDisplay(int& width, int& height) {
    SDL_DisplayMode mode;
    // If the display cannot be queried, 8192 stands in as the limit on both sides.
    bool known = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0;
    float maxWidth = known ? static_cast<float>(mode.w) : 8192.f;
    float maxHeight = known ? static_cast<float>(mode.h) * 0.92f : 8192.f;
    // One missing side discards both, and the window becomes 720 by 1280.
    if (width <= 0 || height <= 0) {
        height = 1280;
        width = height * 9 / 16;
    }
    // One factor for both sides keeps the shape, and the 1 in the list prevents enlarging. On a
    // 1920 by 1080 display the height limit is 993.6, so 720 by 1280 shrinks by 0.776 to 558 by
    // 993.
    float shrink = std::min({1.f, maxWidth / static_cast<float>(width), maxHeight / static_cast<float>(height)});
    width = std::max(1, static_cast<int>(static_cast<float>(width) * shrink));
    height = std::max(1, static_cast<int>(static_cast<float>(height) * shrink));
}

}  // namespace

// The context goes before its window, and both before the video subsystem. This also cleans up
// after an Open that failed once the window existed.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(W(window_));
    if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On failure the reason goes to error, which may be null.
bool Window::Open(const WindowSettings& s, std::string* error) {
    // Touches arrive as touches only: no synthetic mouse events doubling every press.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    int width = s.width, height = s.height;
    FitToDisplay(width, height);
    // With high DPI allowed, the drawable can have more pixels than the window has units;
    // pixelRatio_ carries the difference.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        if (error) *error = std::string("cannot create the window: ") + SDL_GetError();
        // Needed here because the destructor quits the subsystem only when a window or a context
        // exists.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    context_ = SDL_GL_CreateContext(W(window_));
    // Epoxy reports 3.3 as 33 and needs a current context, which SDL_GL_CreateContext provides;
    // the null test has to come first.
    if (!context_ || epoxy_gl_version() < 33) {
        if (error) *error = std::string("OpenGL 3.3 core is not available: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(W(window_), static_cast<SDL_GLContext>(context_));
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (s.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!s.vsync) SDL_GL_SetSwapInterval(0);
    // Read back from the driver, which may have refused the requested interval.
    vsync_ = SDL_GL_GetSwapInterval() != 0;
    // SDL can start with text input on; it stays off until SetTextInput asks for it.
    SDL_StopTextInput();
    Vector2 drawable = DrawableSize();
    int w = 0, h = 0;
    SDL_GetWindowSize(W(window_), &w, &h);
    // A window 800 units wide with a 1600 pixel drawable gives 2. The test avoids dividing by a
    // zero width.
    pixelRatio_ = w > 0 ? drawable.x / static_cast<float>(w) : 1.f;
    return true;
}

// Events are appended, so the caller empties the vector between polls. A continue inside the
// switch skips the push at the end, and that is how unwanted events are dropped.
void Window::Poll(std::vector<WindowEvent>& out) {
    SDL_Event e;
    Vector2 size = DrawableSize();
    // SDL gives the mouse in window units but fingers as fractions of the window, so each needs
    // its own conversion to pixels.
    auto mouse = [&](int x, int y) { return Vector2{x * pixelRatio_, y * pixelRatio_}; };
    auto finger = [&](float x, float y) { return Vector2{x * size.x, y * size.y}; };
    while (SDL_PollEvent(&e)) {
        WindowEvent ev;
        switch (e.type) {
            case SDL_QUIT: ev.type = WindowEvent::Type::Quit; break;
            case SDL_WINDOWEVENT:
                // Minimising counts as losing the focus, so one action may yield two FocusLost
                // events; the receiver must cope with repeats.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    ev.type = WindowEvent::Type::FocusLost;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    ev.type = WindowEvent::Type::FocusGained;
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int w = 0, h = 0;
                    SDL_GetWindowSize(W(window_), &w, &h);
                    // The finger conversion reads size by reference, so touches later in this same
                    // batch already use the new size.
                    size = DrawableSize();
                    pixelRatio_ = w > 0 ? size.x / static_cast<float>(w) : 1.f;
                    ev.type = WindowEvent::Type::Resized;
                    ev.position = size;
                } else {
                    continue;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                ev.type = e.type == SDL_KEYDOWN ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
                ev.key = KeyOf(e.key.keysym.sym);
                ev.repeat = e.key.repeat != 0;
                break;
            case SDL_TEXTINPUT:
                ev.type = WindowEvent::Type::Text;
                ev.text = e.text.text;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Only the left button acts as a pointer. Mouse events that SDL made from touches
                // are dropped here too, as the finger events already report them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) continue;
                ev.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::PointerDown : WindowEvent::Type::PointerUp;
                ev.position = mouse(e.button.x, e.button.y);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) continue;
                ev.type = WindowEvent::Type::PointerMove;
                ev.position = mouse(e.motion.x, e.motion.y);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                // The id keeps its low 30 bits, so the pointer number lies between 1 and 2^30 and
                // fits an int.
                ev.type = e.type == SDL_FINGERDOWN   ? WindowEvent::Type::PointerDown
                          : e.type == SDL_FINGERUP ? WindowEvent::Type::PointerUp
                                                   : WindowEvent::Type::PointerMove;
                // Finger ids are device-wide 64-bit numbers; keep them clear of the mouse's 0.
                ev.pointer = 1 + static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
                ev.position = finger(e.tfinger.x, e.tfinger.y);
                break;
            case SDL_AUDIODEVICEADDED:
            case SDL_AUDIODEVICEREMOVED:
                if (e.adevice.iscapture) continue;  // the game records nothing
                ev.type = e.type == SDL_AUDIODEVICEADDED ? WindowEvent::Type::AudioDeviceAdded
                                                         : WindowEvent::Type::AudioDeviceRemoved;
                // SDL gives a device index for an added device but an audio device id for a
                // removed one, so the two numbers cannot be matched with each other.
                ev.device = static_cast<int>(e.adevice.which);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                ev.type = e.type == SDL_CONTROLLERDEVICEADDED ? WindowEvent::Type::GamepadAdded
                                                              : WindowEvent::Type::GamepadRemoved;
                // As with audio, this is an index when added and an instance id when removed;
                // Gamepad::Handle depends on that.
                ev.device = e.cdevice.which;
                break;
            default: continue;
        }
        out.push_back(std::move(ev));
    }
}

void Window::Swap() { SDL_GL_SwapWindow(W(window_)); }

// Each side is at least 1, even without a window, so callers can divide by it and an aspect ratio
// stays finite.
Vector2 Window::DrawableSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(W(window_), &w, &h);
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

// Desktop fullscreen keeps the display's own mode and only stretches the window over it. Unlike
// IsFullscreen, this needs an open window. The new size reaches the game through Poll as a Resized
// event.
void Window::ToggleFullscreen() {
    bool full = SDL_GetWindowFlags(W(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(W(window_), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::IsFullscreen() const {
    return window_ && (SDL_GetWindowFlags(W(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetTextInput(bool on) {
    // SDL is called only on a change, so this can be called every frame with the current wish.
    if (on == textInput_) return;
    textInput_ = on;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

// Seconds from an arbitrary start, so only differences between two calls mean anything. The
// counter's frequency is fixed while the system runs and is asked for once.
double Window::Now() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

}  // namespace mega
