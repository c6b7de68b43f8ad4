#include "app/AutoplayDriver.hpp"

#include <vector>

#include "app/GoodSteering.hpp"
#include "characters/Character.hpp"
#include "economy/LoaderSaver.hpp"
#include "economy/StoreManager.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/ui/Button.hpp"
#include "platform/window/Input.hpp"

namespace mega {
namespace {
// Pauses that make an autoplayed run look like a person playing.
constexpr double kMenuPause = 0.5;
constexpr double kResultsPause = 1.5;
// A rival keeps its heading this long (its wandering's check period).
constexpr double kWanderPeriod = 5;
// More purchases than this in one visit to the menu would mean the shop does not take money.
constexpr int kMaxPurchasesPerVisit = 100;

Button* ButtonNamed(Scene& scene, const char* name) {
    GameObject* object = scene.Find(name);
    return object ? object->GetComponent<Button>() : nullptr;
}

bool IsClickable(Scene& scene, const char* name) {
    Button* button = ButtonNamed(scene, name);
    return button && button->IsClickable();
}

bool ClickIfClickable(Scene& scene, const char* name) {
    Button* button = ButtonNamed(scene, name);
    return button && button->IsClickable() && button->Click();
}

// The locomotion reads the stick in the camera's frame (yaw only).
Vector2 StickFor(Vector3 wish) {
    Camera* camera = Camera::main();
    if (!camera) return {wish.x, wish.z};
    Vector3 forward = camera->transform().forward();
    forward.y = 0;
    forward = forward.Normalized();
    const Vector3 right(forward.z, 0, -forward.x);
    return {Vector3::Dot(wish, right), Vector3::Dot(wish, forward)};
}
}  // namespace

std::optional<AutoplayDriver::Profile> AutoplayDriver::ProfileNamed(const std::string& name) {
    if (name == "idle") return Profile::Idle;
    if (name == "wanderer") return Profile::Wanderer;
    if (name == "good") return Profile::Good;
    return std::nullopt;
}

AutoplayDriver::AutoplayDriver(uint64_t seed, Profile profile, bool shop)
    : profile_(profile), shop_(shop), random_(seed), good_(std::make_unique<GoodSteering>(random_)) {}

AutoplayDriver::~AutoplayDriver() = default;

void AutoplayDriver::BeforeFrame(Scene& scene, double now, bool pressNext) {
    if (IsClickable(scene, "btn_Play")) {
        InMenu(scene, now);
        return;
    }
    menuSince_ = -1;
    shopped_ = false;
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

void AutoplayDriver::InMenu(Scene& scene, double now) {
    Input::SetJoystick({});
    if (menuSince_ < 0) menuSince_ = now;
    if (shop_ && !shopped_) Shop(scene);
    shopped_ = true;
    if (now - menuSince_ >= kMenuPause && ClickIfClickable(scene, "btn_Play")) menuSince_ = -1;
}

// Buys power, speed and growth in turn (the one bought least first, ties in that order) for as
// long as the saved money pays for the next one, through the menu's buttons like a player.
void AutoplayDriver::Shop(Scene& scene) {
    StoreManager* store = scene.FindObjectOfType<StoreManager>();
    if (!store || store->loaderSaver.IsNull()) return;
    const LoaderSaver& saves = *store->loaderSaver;
    for (int bought = 0; bought < kMaxPurchasesPerVisit; ++bought) {
        struct Upgrade {
            int level, price;
            const char* button;
        };
        const Upgrade upgrades[] = {{saves.LoadPowerLevel(), store->GetPowerPrice(), "btn_BuyPower"},
                                    {saves.LoadSpeedLevel(), store->GetSpeedPrice(), "btn_BuySpeed"},
                                    {saves.LoadGrowthLevel(), store->GetGrowthPrice(), "btn_BuyGrowth"}};
        const Upgrade* next = &upgrades[0];
        for (const Upgrade& u : upgrades)
            if (u.level < next->level) next = &u;
        const int money = saves.LoadTotalMoney();
        if (money < next->price || !ClickIfClickable(scene, next->button) || saves.LoadTotalMoney() >= money) return;
    }
}

void AutoplayDriver::Steer(Scene& scene, double now) {
    Vector3 wish;
    std::vector<Character*> players = scene.FindObjectsOfType<Character>();
    switch (profile_) {
        case Profile::Idle:
            break;
        case Profile::Wanderer:
            wish = Wander(now);
            break;
        case Profile::Good:
            wish = players.empty() ? Wander(now) : good_->Wish(scene, now, *players.front());
            break;
    }
    Input::SetJoystick(InputSource::Autoplay, StickFor(wish));
}

// Like a rival's heading: x and z each uniform in [-1, 1], then normalised.
Vector3 AutoplayDriver::Wander(double now) {
    if (now >= nextTurn_) {
        const float x = random_.Next() * 2 - 1;
        const float z = random_.Next() * 2 - 1;
        heading_ = Vector3(x, 0, z).Normalized();
        nextTurn_ = now + kWanderPeriod;
    }
    return heading_;
}

}  // namespace mega
