/*
 * Plays the fence effect for a broken prop; UselessObject::OnDamage checks the pool beforehand.
 */
#include "world/Fence.hpp"

#include "effects/EffectsPull.hpp"
#include "platform/core/ComponentRegistry.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Fence);

void Fence::DamageEffect(Vector3 position) {
    effectsPull->PlayFenceDstructionEffect(position);
}

}  // namespace mega
