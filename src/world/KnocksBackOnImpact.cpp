#include "world/KnocksBackOnImpact.hpp"

#include "characters/BaseCharacter.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(KnocksBackOnImpact);

void KnocksBackOnImpact::ThrowBack(BaseCharacter& damager) {
    // A dash pushes against the direction it is given, so the attacker goes backwards.
    damager.Dash(damager.transform().forward());
}

void KnocksBackOnImpact::Reflect(FieldBinder&) {}

}  // namespace mega
