/*
 * Turns a collision into damage: the first contact tells whether the tail's own collider took part
 * and which object was hit, and a Destructible on that object takes the Damager's current value on
 * behalf of the character.
 */
#include "characters/Tail.hpp"

#include "characters/BaseCharacter.hpp"
#include "characters/Damager.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Collision.hpp"
#include "world/Destructible.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Tail);

void Tail::OnCollisionEnter(const Collision& collision) {
    if (collision.contactCount() == 0) return;
    const ContactPoint contact = collision.GetContact(0);
    // A contact made by another collider is not a tail hit; contacts after the first are not
    // looked at.
    if (contact.thisCollider != static_cast<Collider*>(thisCollier.get()) || !contact.otherCollider) return;
    Destructible* destructible = contact.otherCollider->gameObject().GetComponent<Destructible>();
    if (!destructible) return;
    destructible->ToDamage(*character, damager->Damage(), collision, Destructible::DamageType::Additional);
}

void Tail::Reflect(FieldBinder& f) {
    f("damager", damager);
    f("character", character);
    f("thisCollier", thisCollier);
}

}  // namespace mega
