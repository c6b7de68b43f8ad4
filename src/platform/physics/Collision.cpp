/*
 * Looks up one contact by index, with a fallback for indexes out of range.
 */
#include "platform/physics/Collision.hpp"

namespace mega {

ContactPoint Collision::GetContact(int i) const {
    if (i >= 0 && i < contactCount()) return contacts[static_cast<size_t>(i)];
    ContactPoint none;
    none.otherCollider = collider;
    // With no contacts at all, as on exit, thisCollider stays null.
    if (!contacts.empty()) none.thisCollider = contacts.front().thisCollider;
    return none;
}

}  // namespace mega
