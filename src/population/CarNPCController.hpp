#pragma once
// One vehicle unit (police cars, military car, tanks, helicopter): chases the player's monster on
// the navigation mesh with its weapon turned toward it; a hit it survives throws it back, a
// finishing hit pays the reward and sends it into its wreck, which drops its crew.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "population/NPCType.hpp"
#include "world/DamageType.hpp"

namespace mega {

class AimConstraint;
class AudioManager;
class BaseCharacter;
class CarDestroyEffector;
class CharacterController;
class Dash;
class DestructionReward;
class Destructible;
class EffectsPull;
class EnableSetter;
class Health;
class NavMeshAgent;
class NPCGenerator;
class Transform;
struct Collision;

class CarNPCController : public Component {
public:
    Event<Transform&> Deaded;
    Event<Transform&> DoesntFindDestination;

    Ref<Health> health;
    Ref<DestructionReward> destructionReward;
    Ref<Destructible> destructible;
    Ref<CharacterController> characterController;
    Ref<Dash> dash;
    Ref<NavMeshAgent> navMeshAgent;
    NPCType type = NPCType::PoliceCar_Lvl1;
    Ref<CarDestroyEffector> carDestroyEffector;
    Ref<EnableSetter> enableSetter;
    Ref<AimConstraint> weapon;
    Ref<Transform> target;
    Ref<EffectsPull> effectsPull;
    bool isActive = false;
    Ref<AudioManager> audioManager;
    Ref<NPCGenerator> npcGenerator;

    void SetTarget(Ref<Transform> target);
    void Initialize(Ref<EffectsPull> effectsPull, Ref<AudioManager> audioManager, Ref<NPCGenerator> npcGenerator);
    void OnDamage(BaseCharacter& damager, float damage, const Collision& hit, DamageType damageType);
    void OnHealthIsOver(BaseCharacter& lastHitter);
    void OnDashEnd();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

private:
    void ThrowBack(const BaseCharacter& damager);
};

}  // namespace mega
