/*
 * Answers a hit with the electric effect alone, with no explosion or fragments of its own.
 */
#include "world/ElectricUselessObject.hpp"

#include "effects/EffectsPull.hpp"
#include "platform/core/ComponentRegistry.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(ElectricUselessObject);

void ElectricUselessObject::DamageEffect(Vector3 position) {
    effectsPull->PlayElectricEffect(position);
}

}  // namespace mega
