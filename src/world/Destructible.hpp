#pragma once
// The single entry point through which a monster's blow reaches a breakable object. It only
// passes the hit on; what the hit does is up to the object's own components.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "world/DamageType.hpp"

namespace mega {

class BaseCharacter;
struct Collision;

class Destructible : public Component {
public:
    using DamageType = mega::DamageType;

    // Attacker, damage, the contact of the hit, kind of blow.
    Event<BaseCharacter&, float, const Collision&, DamageType> CharacterDamaged;

    // No test of its own: neither the enabled flag nor the damage value.
    void ToDamage(BaseCharacter& character, float damage, const Collision& hit, DamageType damageType);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
