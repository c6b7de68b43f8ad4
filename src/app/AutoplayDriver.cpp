#include "app/AutoplayDriver.hpp"

#include <cmath>

#include "platform/Button.hpp"
#include "platform/Input.hpp"
#include "platform/Scene.hpp"

namespace mega {
namespace {
// Pauses that make an autoplayed run look like a person playing.
constexpr double kMenuPause = 0.5;
constexpr double kResultsPause = 1.5;
constexpr double kTurnPeriod = 1.5;
}  // namespace

AutoplayDriver::AutoplayDriver(uint64_t seed) : state_(seed * 2654435761u + 1) {}

float AutoplayDriver::NextFloat() {
    // The driver has its own random numbers so that it never shifts the game's.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<float>(state_ % 10000) / 9999.f;
}

bool AutoplayDriver::ClickIfClickable(Scene& scene, const char* name) {
    GameObject* object = scene.Find(name);
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    return button && button->IsClickable() && button->Click();
}

static bool IsClickable(Scene& scene, const char* name) {
    GameObject* object = scene.Find(name);
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    return button && button->IsClickable();
}

void AutoplayDriver::BeforeFrame(Scene& scene, double now, bool pressNext) {
    if (IsClickable(scene, "btn_Play")) {
        if (menuSince_ < 0) menuSince_ = now;
        if (now - menuSince_ >= kMenuPause && ClickIfClickable(scene, "btn_Play")) menuSince_ = -1;
        Input::SetJoystick({});
        return;
    }
    menuSince_ = -1;
    if (IsClickable(scene, "btn_Next")) {
        Input::SetJoystick({});
        if (resultsSince_ < 0) resultsSince_ = now;
        if (pressNext && now - resultsSince_ >= kResultsPause && ClickIfClickable(scene, "btn_Next"))
            resultsSince_ = -1;
        return;
    }
    resultsSince_ = -1;
    Steer(scene, now);
}

void AutoplayDriver::Steer(Scene& /*scene*/, double now) {
    if (now >= nextTurn_) {
        float angle = NextFloat() * 6.2831853f;
        heading_ = {std::cos(angle), std::sin(angle)};
        nextTurn_ = now + kTurnPeriod;
    }
    Input::SetJoystick(heading_);
}

}  // namespace mega
