#include "characters/Damager.hpp"

#include "platform/ComponentRegistry.hpp"
#include "platform/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Damager);

void Damager::Reflect(FieldBinder& f) { f("damage", damage); }

}  // namespace mega
