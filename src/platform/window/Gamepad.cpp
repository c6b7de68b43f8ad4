#include "platform/window/Gamepad.hpp"

#include <SDL.h>

namespace mega {

namespace {
SDL_GameController* C(void* p) { return static_cast<SDL_GameController*>(p); }
constexpr int kScanEveryFrames = 60;
}  // namespace

Gamepad::~Gamepad() {
    if (controller_) SDL_GameControllerClose(C(controller_));
    if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepad::Open() {
    open_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return open_;
}

void Gamepad::Update() {
    if (!open_) return;
    SDL_GameControllerUpdate();
    if (controller_ && !SDL_GameControllerGetAttached(C(controller_))) {
        SDL_GameControllerClose(C(controller_));
        controller_ = nullptr;
    }
    if (!controller_ && --scanCountdown_ <= 0) {
        scanCountdown_ = kScanEveryFrames;
        for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
            if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
    }
    bool down = controller_ && SDL_GameControllerGetButton(C(controller_), SDL_CONTROLLER_BUTTON_START);
    if (down && !startDown_) startPressed_ = true;
    startDown_ = down;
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
    SDL_GameControllerRumble(C(controller_), heavy ? 0xE000 : 0x6000, heavy ? 0xB000 : 0x5000, heavy ? 260 : 120);
}

}  // namespace mega
