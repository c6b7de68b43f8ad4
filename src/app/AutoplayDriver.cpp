#include "app/AutoplayDriver.hpp"

#include <vector>

#include "characters/Bot.hpp"
#include "characters/Character.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"

#include <cmath>

#include "platform/core/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/window/Input.hpp"

namespace mega {
namespace {
// Pauses that make an autoplayed run look like a person playing.
constexpr double kMenuPause = 0.5;
constexpr double kResultsPause = 1.5;
constexpr double kTurnPeriod = 1.5;
constexpr float kHuntRange = 40;   // smaller rivals this close are chased
constexpr float kFleeRange = 14;   // bigger rivals this close are run from
constexpr float kHomeRadius = 35;  // beyond this, wandering bends back to the middle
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

// Hunts the nearest smaller rival, runs from a bigger one close by, and otherwise wanders with
// a pull back toward the middle of the city so it does not hug the edge walls.
void AutoplayDriver::Steer(Scene& scene, double now) {
    if (now >= nextTurn_) {
        float angle = NextFloat() * 6.2831853f;
        heading_ = {std::cos(angle), std::sin(angle)};
        nextTurn_ = now + kTurnPeriod;
    }
    Vector3 wish(heading_.x, 0, heading_.y);
    std::vector<Character*> players = scene.FindObjectsOfType<Character>();
    Camera* camera = Camera::main();
    if (players.empty() || !camera) {
        Input::SetJoystick(InputSource::Autoplay, heading_);
        return;
    }
    const Character& player = *players.front();
    const Vector3 at = player.transform().position();
    const Bot* prey = nullptr;
    const Bot* threat = nullptr;
    float preyDistance = kHuntRange, threatDistance = kFleeRange;
    for (const Bot* bot : scene.FindObjectsOfType<Bot>()) {
        if (bot->IsDeathed()) continue;
        float d = Vector3::Distance(at, bot->transform().position());
        if (bot->GetLevel() < player.GetLevel() && d < preyDistance) preyDistance = d, prey = bot;
        if (bot->GetLevel() > player.GetLevel() && d < threatDistance) threatDistance = d, threat = bot;
    }
    if (threat) wish = at - threat->transform().position();
    else if (prey)
        wish = prey->transform().position() - at;
    else if (Vector3(at.x, 0, at.z).Magnitude() > kHomeRadius)
        wish = wish * 0.3f - Vector3(at.x, 0, at.z).Normalized();
    wish.y = 0;
    wish = wish.Normalized();
    // The locomotion reads the stick in the camera's frame (yaw only).
    Vector3 forward = camera->transform().forward();
    forward.y = 0;
    forward = forward.Normalized();
    Vector3 right(forward.z, 0, -forward.x);
    Input::SetJoystick(InputSource::Autoplay, {Vector3::Dot(wish, right), Vector3::Dot(wish, forward)});
}

}  // namespace mega
