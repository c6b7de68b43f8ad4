#pragma once
// An obstacle at the city's edge that cannot be damaged: a monster's own blow on it only throws
// the monster back; tail strikes are ignored.
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "world/DamageType.hpp"

namespace mega {

class BaseCharacter;
class Destructible;
class KnocksBackOnImpact;
struct Collision;

class InvisibleWall : public Component {
public:
    Ref<mega::KnocksBackOnImpact> knocksBackOnImpact;
    Ref<Destructible> destructible;

    void OnDamage(BaseCharacter& damager, float damage, const Collision& hit, DamageType damageType);

    void Awake() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
