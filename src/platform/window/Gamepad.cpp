/*
 * Keeps at most one SDL controller open and reads it on demand. Open starts the subsystem, Handle
 * follows plugging and unplugging, and Update, called each frame, turns the start button into a
 * press that waits until TakeStartPress collects it. Without a controller the reads give neutral
 * values and Rumble does nothing.
 */
#include "platform/window/Gamepad.hpp"

#include <SDL.h>

#include <filesystem>

#include "platform/core/Debug.hpp"

namespace mega {

namespace {
SDL_GameController* C(void* p) { return static_cast<SDL_GameController*>(p); }
}  // namespace

// The controller is closed while its subsystem still runs. The subsystem is quit only if Open
// started it, which keeps SDL's count of users balanced.
Gamepad::~Gamepad() {
    Close();
    if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// True means that support is running, not that a controller was found. Mappings go in before
// OpenFirst, because SDL treats a pad without one as a plain joystick and the search would skip
// it.
bool Gamepad::Open(const std::vector<std::string>& mappingFiles) {
    open_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!open_) return false;
    for (const auto& file : mappingFiles) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        int added = AddMappings(file);
        if (added < 0) Debug::LogWarning("cannot read the gamepad mappings in " + file + ": " + SDL_GetError());
        else Debug::Log("gamepad: " + std::to_string(added) + " mappings from " + file);
    }
    OpenFirst();
    return true;
}

int Gamepad::AddMappings(const std::string& path) { return SDL_GameControllerAddMappingsFromFile(path.c_str()); }

void Gamepad::OpenFirst() {
    // A controller that fails to open leaves controller_ null, so the search goes on to the next.
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
        if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
    if (controller_) Debug::Log("gamepad connected: " + name());
}

void Gamepad::Close() {
    if (!controller_) return;
    SDL_GameControllerClose(C(controller_));
    controller_ = nullptr;
    // Cleared so that a press on the old pad is not delivered after it is gone.
    startDown_ = startPressed_ = false;
}

void Gamepad::Handle(const WindowEvent& event) {
    if (!open_) return;
    // SDL sends a device index when a pad is added but an instance id when it is removed, so only
    // the removal compares event.device with the open controller.
    if (event.type == WindowEvent::Type::GamepadAdded && !controller_) {
        OpenFirst();
    } else if (event.type == WindowEvent::Type::GamepadRemoved && controller_ &&
               SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(C(controller_))) == event.device) {
        Debug::Log("gamepad disconnected: " + name());
        Close();
        OpenFirst();  // another one may still be plugged in
    }
}

void Gamepad::Update() {
    if (!open_) return;
    SDL_GameControllerUpdate();
    if (controller_ && !SDL_GameControllerGetAttached(C(controller_))) Close();
    bool down = controller_ && SDL_GameControllerGetButton(C(controller_), SDL_CONTROLLER_BUTTON_START);
    // Only the change from up to down counts, so holding the button gives one press.
    if (down && !startDown_) startPressed_ = true;
    startDown_ = down;
}

std::string Gamepad::name() const {
    const char* n = controller_ ? SDL_GameControllerName(C(controller_)) : nullptr;
    return n ? n : "";
}

Vector2 Gamepad::LeftStick() const {
    if (!controller_) return {};
    auto axis = [&](SDL_GameControllerAxis a) {
        return static_cast<float>(SDL_GameControllerGetAxis(C(controller_), a)) / 32767.f;
    };
    return {axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_LEFTY)};
}

bool Gamepad::TakeStartPress() {
    bool p = startPressed_;
    startPressed_ = false;
    return p;
}

void Gamepad::Rumble(HapticImpact impact) {
    if (!controller_) return;
    bool heavy = impact == HapticImpact::Heavy;
    // The motor strengths run to 0xFFFF, low frequency first, and the last argument is in
    // milliseconds: a heavy impact is stronger and lasts 260 instead of 120.
    SDL_GameControllerRumble(C(controller_), heavy ? 0xE000 : 0x6000, heavy ? 0xB000 : 0x5000, heavy ? 260 : 120);
}

}  // namespace mega
