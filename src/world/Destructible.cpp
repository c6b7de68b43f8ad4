/*
 * Relays a hit to the CharacterDamaged subscribers; Building::OnDamage, for one, tests the enabled
 * flag itself.
 */
#include "world/Destructible.hpp"

#include "platform/core/ComponentRegistry.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Destructible);

void Destructible::ToDamage(BaseCharacter& character, float damage, const Collision& hit, DamageType damageType) {
    CharacterDamaged.Invoke(character, damage, hit, damageType);
}

void Destructible::Reflect(FieldBinder&) {}

}  // namespace mega
