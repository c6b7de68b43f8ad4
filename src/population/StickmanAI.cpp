/*
 * Starts a stickman on a random heading and turns it away from an intruding attacker; both only
 * set moveVector, which the shared walk follows.
 */
#include "population/StickmanAI.hpp"

#include "characters/Damager.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/Collider.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(StickmanAI);

void StickmanAI::Start() { moveVector = RandomIntegerHeading(); }

void StickmanAI::OnTriggerEnter(Collider& other) {
    GameObject& attacker = other.gameObject();
    if (!attacker.GetComponent<Damager>()) return;
    // With the stickman at (3, 0, 4) and the attacker at the origin, the new heading is (0.6, 0,
    // 0.8).
    Vector3 away = transform().position() - attacker.transform().position();
    away.y = 0;
    // Straight above the stickman this is zero: it stands, keeping its speed.
    moveVector = away.Normalized();
}

void StickmanAI::Reflect(FieldBinder& f) { CommonAI::Reflect(f); }

}  // namespace mega
