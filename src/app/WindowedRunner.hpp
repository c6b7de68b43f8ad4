#pragma once
// The windowed game: a window, the renderer and the UI drawn over it, mouse/touch/keyboard/
// gamepad input, sound and rumble, around the same engine loop as the headless run, which it
// steps through `driver`. Input scripts, replays, autoplay, --frames/--seconds and --report work
// as they do headless; --screenshot saves the last frame as PNG and exits.
#include "platform/core/CommandLine.hpp"

namespace mega {

class Engine;
class HeadlessRunner;

// Returns the exit code; 3 when no window can be opened (no display, no OpenGL 3.3).
int RunWindowed(Engine& engine, const AppOptions& options, HeadlessRunner& driver);

}  // namespace mega
