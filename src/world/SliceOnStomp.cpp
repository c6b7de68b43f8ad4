/*
 * Lets a character that enters the trigger cut a building, then ignores further entries until the
 * wait counted down in Update has run out.
 */
#include "world/SliceOnStomp.hpp"

#include "characters/BaseCharacter.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Collider.hpp"
#include "world/BuildingDestruction.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(SliceOnStomp);

void SliceOnStomp::Update() {
    if (wait_ > 0) wait_ -= Time::deltaTime();
}

void SliceOnStomp::OnTriggerEnter(Collider& other) {
    if (wait_ > 0 || !buildingDestruction) return;
    if (!other.gameObject().GetComponentInParent<BaseCharacter>()) return;  // only monsters stomp
    // Set after the character test, so other objects passing through the trigger do not use up the
    // wait.
    wait_ = cooldown;
    buildingDestruction->SliceBuilding();
}

void SliceOnStomp::Reflect(FieldBinder& f) {
    f("buildingDestruction", buildingDestruction);
    f("cooldown", cooldown);
}

}  // namespace mega
