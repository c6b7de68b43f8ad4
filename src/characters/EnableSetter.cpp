/*
 * Switches a bound list of colliders on or off as one and keeps no state of its own, so repeating
 * a call just sets the same flag again.
 */
#include "characters/EnableSetter.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/physics/Collider.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(EnableSetter);

void EnableSetter::Activate() {
    for (const Ref<Collider>& collider : colliders) collider->SetEnabled(true);
}

void EnableSetter::Deactivate() {
    for (const Ref<Collider>& collider : colliders) collider->SetEnabled(false);
}

void EnableSetter::Reflect(FieldBinder& f) { f("colliders", colliders); }

}  // namespace mega
