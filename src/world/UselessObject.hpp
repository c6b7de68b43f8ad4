#pragma once
// A prop of the city (a parked car, a tree, a fence, a hydrant...). It breaks at the first hit of
// any kind and strength: it pays its reward, shows the experience it gave, plays the effect of
// its kind and disappears. The kinds differ only in that effect.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "world/DamageType.hpp"

namespace mega {

class BaseCharacter;
class Destructible;
class DestructionReward;
class EffectsPull;
struct Collision;

class UselessObject : public Component {
public:
    static constexpr float kRewardShowerDuration = 1.5f;
    static constexpr float kRewardShowerStartScale = 0.01f;
    static constexpr float kRewardShowerEndScale = 0.02f;

    // Class-wide, for match statistics: a prop of any kind broke.
    static inline Event<UselessObject&> Broken;

    Ref<mega::Destructible> destructible;
    Ref<mega::DestructionReward> destructionReward;
    Ref<mega::EffectsPull> effectsPull;

    void Initialize(Ref<mega::EffectsPull> newEffectsPull);
    void OnDamage(BaseCharacter& damager, float damage, const Collision& hit, DamageType damageType);
    // The effect of the prop's kind, at its position.
    virtual void DamageEffect(Vector3 position) = 0;

    void Awake() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
