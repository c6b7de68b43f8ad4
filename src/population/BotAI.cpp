/*
 * Replaces the inherited moveVector at intervals. Update runs the base walk first, then counts
 * currentTimer down and raises isCanCheck; the next FixedUpdate picks the heading and lowers the
 * flag, so two expiries before one physics step still give one new heading. Until Hunt supplies a
 * body and its monsters, headings are random.
 */
#include "population/BotAI.hpp"

#include <algorithm>

#include "characters/BaseCharacter.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(BotAI);

void BotAI::Hunt(Ref<BaseCharacter> self, std::vector<Ref<BaseCharacter>> monsters) {
    self_ = std::move(self);
    monsters_ = std::move(monsters);
    // A wandering timer may have seconds left; the cap brings the first hunting heading forward.
    // With the defaults, 4.2 s left becomes 0.5 s.
    currentTimer = std::min(currentTimer, huntCheckPeriod);
}

void BotAI::Start() {
    moveVector = RandomHeading();
    currentTimer = Period();
}

void BotAI::Update() {
    CommonAI::Update();
    currentTimer -= Time::deltaTime();
    // Restart at the full period, dropping the overshoot: a long frame changes heading once.
    if (currentTimer <= 0) {
        isCanCheck = true;
        currentTimer = Period();
    }
}

void BotAI::FixedUpdate() {
    if (!isCanCheck) return;
    moveVector = NextHeading();
    isCanCheck = false;
}

float BotAI::Period() const { return IsHunting() ? huntCheckPeriod : checkPeriod; }

Vector3 BotAI::NextHeading() const { return IsHunting() ? HuntHeading() : RandomHeading(); }

// Distances and headings along the ground: monsters meet on it whatever their height.
Vector3 BotAI::HuntHeading() const {
    auto flat = [](Vector3 v) { return Vector3(v.x, 0, v.z); };
    const Vector3 at = flat(transform().position());
    const int level = self_->GetLevel();
    const BaseCharacter* threat = nullptr;
    const BaseCharacter* prey = nullptr;
    float threatDistance = fleeRange, preyDistance = huntRange;
    for (const Ref<BaseCharacter>& other : monsters_) {
        if (!other.Exists() || other.get() == self_.get() || other->IsDeathed()) continue;
        const float d = Vector3::Distance(at, flat(other->transform().position()));
        // The ranges seed the nearest distances and the tests are strict: with the defaults a
        // bigger monster at exactly 20 is ignored, one at 19 is a threat. Equal levels are neither
        // threat nor prey.
        if (other->GetLevel() > level && d < threatDistance) threatDistance = d, threat = other.get();
        if (other->GetLevel() < level && d < preyDistance) preyDistance = d, prey = other.get();
    }
    // Fleeing wins over hunting: a threat at 19 outweighs prey at 2.
    if (threat) return (at - flat(threat->transform().position())).Normalized();
    if (prey) return (flat(prey->transform().position()) - at).Normalized();
    return RandomHeading();
}

void BotAI::Reflect(FieldBinder& f) {
    CommonAI::Reflect(f);
    f("checkPeriod", checkPeriod);
    f("isCanCheck", isCanCheck);
    f("currentTimer", currentTimer);
    f("huntCheckPeriod", huntCheckPeriod);
    f("huntRange", huntRange);
    f("fleeRange", fleeRange);
}

}  // namespace mega
