/*
 * Registers the damage component and binds its one value, damage, by name.
 */
#include "characters/Damager.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Damager);

void Damager::Reflect(FieldBinder& f) { f("damage", damage); }

}  // namespace mega
