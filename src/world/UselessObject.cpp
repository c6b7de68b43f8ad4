/*
 * Listens for damage on the prop's Destructible and turns the first hit into its break. OnDamage
 * pays the attacker, plays the effects, tells the class-wide listeners and destroys the object
 * last, so that the earlier steps still work on a live prop. The pool comes from Initialize or
 * from the bound field; without one the prop still pays and disappears, but shows nothing.
 */
#include "world/UselessObject.hpp"

#include "effects/EffectsPull.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "world/Destructible.hpp"
#include "world/DestructionReward.hpp"

namespace mega {

void UselessObject::Initialize(Ref<mega::EffectsPull> newEffectsPull) { effectsPull = std::move(newEffectsPull); }

void UselessObject::Awake() {
    if (destructible.Exists()) destructible->CharacterDamaged.Subscribe(this, &UselessObject::OnDamage);
}

void UselessObject::OnDestroy() {
    if (destructible.Exists()) destructible->CharacterDamaged.Unsubscribe(this, &UselessObject::OnDamage);
}

void UselessObject::OnDamage(BaseCharacter& damager, float /*damage*/, const Collision& /*hit*/,
                             DamageType /*damageType*/) {
    // A second blow in the frame of the first (a kick and a tail at once) finds the prop already
    // gone and must not pay again.
    if (gameObject().IsDestroyed()) return;
    const Vector3 position = transform().position();
    if (destructionReward.Exists()) destructionReward->Reward(damager, EarningSource::Props);
    if (effectsPull.Exists()) {
        // A prop without a reward component still shows a count, of 0.
        const int experience = destructionReward.Exists() ? destructionReward->Experience() : 0;
        effectsPull->PlayCountShower(position, kRewardShowerDuration, experience, kRewardShowerStartScale,
                                     kRewardShowerEndScale);
        // Kept inside the pool check because the overrides use effectsPull without testing it.
        DamageEffect(position);
    }
    if (Broken.HasSubscribers()) Broken.Invoke(*this);
    scene().Destroy(gameObject());
}

void UselessObject::Reflect(FieldBinder& f) {
    f("destructible", destructible);
    f("destructionReward", destructionReward);
    f("effectsPull", effectsPull);
}

}  // namespace mega
