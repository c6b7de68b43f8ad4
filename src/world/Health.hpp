#pragma once
// Hit points of a breakable object. Every hit that leaves none (again) announces it, with the
// attacker of that hit; owners that must react once switch themselves off or reset.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"

namespace mega {

class BaseCharacter;

class Health : public Component {
public:
    // The last hitter.
    Event<BaseCharacter&> HealthIsOver;

    float startHp = 0;
    float hp = 0;  // may go below zero

    float StartHp() const { return startHp; }
    float Hp() const { return hp; }

    void SetHP(int newHp);
    // Subtracts without clamping; NaN hit points never count as used up.
    void ToDamage(BaseCharacter& lastHitter, float damage);
    void ResetHp();

    void Awake() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
