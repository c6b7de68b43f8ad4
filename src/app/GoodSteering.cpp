#include "app/GoodSteering.hpp"

#include <cmath>

#include "app/DriverRandom.hpp"
#include "characters/Bot.hpp"
#include "characters/Character.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"

namespace mega {
namespace {
constexpr double kTurnPeriod = 1.5;
constexpr float kHuntRange = 40;   // smaller rivals this close are chased
constexpr float kFleeRange = 14;   // bigger rivals this close are run from
constexpr float kHomeRadius = 35;  // beyond this, wandering bends back to the middle
}  // namespace

Vector3 GoodSteering::Wish(Scene& scene, double now, const Character& player) {
    if (now >= nextTurn_) {
        float angle = random_.Next() * 6.2831853f;
        heading_ = {std::cos(angle), 0, std::sin(angle)};
        nextTurn_ = now + kTurnPeriod;
    }
    Vector3 wish = heading_;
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
    return wish.Normalized();
}

}  // namespace mega
