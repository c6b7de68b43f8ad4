#include "characters/EnableSetter.hpp"

#include "platform/Collider.hpp"
#include "platform/ComponentRegistry.hpp"
#include "platform/FieldBinder.hpp"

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
