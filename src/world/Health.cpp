/*
 * Keeps a running hit point count beside a starting value: SetHP replaces both, a hit lowers only
 * the count, and Awake and ResetHp refill it.
 */
#include "world/Health.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Health);

void Health::Awake() { hp = startHp; }

void Health::SetHP(int newHp) {
    startHp = static_cast<float>(newHp);
    hp = startHp;
}

void Health::ToDamage(BaseCharacter& lastHitter, float damage) {
    hp -= damage;
    if (hp <= 0) HealthIsOver.Invoke(lastHitter);
}

void Health::ResetHp() { hp = startHp; }

void Health::Reflect(FieldBinder& f) { f("startHp", startHp); }

}  // namespace mega
