/*
 * Turns a blow reported by the wall's Destructible into a throw-back of the character that struck,
 * from the subscription in Awake until OnDestroy ends it.
 */
#include "world/InvisibleWall.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "world/Destructible.hpp"
#include "world/KnocksBackOnImpact.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(InvisibleWall);

void InvisibleWall::Awake() {
    if (destructible.Exists()) destructible->CharacterDamaged.Subscribe(this, &InvisibleWall::OnDamage);
}

void InvisibleWall::OnDestroy() {
    // The Destructible may be gone before the wall is, so the reference is tested again here.
    if (destructible.Exists()) destructible->CharacterDamaged.Unsubscribe(this, &InvisibleWall::OnDamage);
}

void InvisibleWall::OnDamage(BaseCharacter& damager, float, const Collision&, DamageType damageType) {
    if (damageType != DamageType::Main) return;
    if (knocksBackOnImpact.Exists()) knocksBackOnImpact->ThrowBack(damager);
}

void InvisibleWall::Reflect(FieldBinder& f) {
    f("knocksBackOnImpact", knocksBackOnImpact);
    f("destructible", destructible);
}

}  // namespace mega
