/*
 * Adds the car's own breakup effect to the common explosion, both at the given position.
 */
#include "world/Car.hpp"

#include "effects/EffectsPull.hpp"
#include "platform/core/ComponentRegistry.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Car);

void Car::DamageEffect(Vector3 position) {
    effectsPull->PlayCarDstructionEffect(position);
    effectsPull->PlayExplosionEffect(position);
}

}  // namespace mega
