/*
 * Plays the water effect for a broken prop; UselessObject::OnDamage checks the pool beforehand.
 */
#include "world/WaterUselessObject.hpp"

#include "effects/EffectsPull.hpp"
#include "platform/core/ComponentRegistry.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(WaterUselessObject);

void WaterUselessObject::DamageEffect(Vector3 position) {
    effectsPull->PlayWaterEffect(position);
}

}  // namespace mega
