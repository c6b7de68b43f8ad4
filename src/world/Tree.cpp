/*
 * Plays the tree effect for a broken prop; UselessObject::OnDamage checks the pool beforehand.
 */
#include "world/Tree.hpp"

#include "effects/EffectsPull.hpp"
#include "platform/core/ComponentRegistry.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Tree);

void Tree::DamageEffect(Vector3 position) {
    effectsPull->PlayTreeDstructionEffect(position);
}

}  // namespace mega
