/*
 * Drives a vehicle unit through three states: chasing, thrown back and destroyed. While isActive
 * is set, Update sends the agent after the target. Damage arrives through the destructible's event
 * and goes on to health, which may call OnHealthIsOver before OnDamage continues. A survived hit
 * hands the body from the agent to the character controller for a dash, and the end of the dash
 * hands it back.
 */
#include "population/CarNPCController.hpp"

#include "characters/BaseCharacter.hpp"
#include "characters/Dash.hpp"
#include "characters/EnableSetter.hpp"
#include "effects/AudioManager.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/animation/AimConstraint.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/navigation/NavMeshAgent.hpp"
#include "platform/physics/CharacterController.hpp"
#include "population/NPCGenerator.hpp"
#include "world/CarDestroyEffector.hpp"
#include "world/Destructible.hpp"
#include "world/DestructionReward.hpp"
#include "world/Health.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(CarNPCController);

// Health, destructible and dash are used unchecked, so all three must be bound before Awake runs.
void CarNPCController::Awake() {
    health->HealthIsOver.Subscribe(this, &CarNPCController::OnHealthIsOver);
    destructible->CharacterDamaged.Subscribe(this, &CarNPCController::OnDamage);
    dash->DashEnded.Subscribe(this, &CarNPCController::OnDashEnd);
}

// Starts the chase as well as choosing whom to chase. An empty target is accepted: Update then
// does nothing. A vehicle without a weapon skips the aiming.
void CarNPCController::SetTarget(Ref<Transform> newTarget) {
    target = std::move(newTarget);
    isActive = true;
    if (!weapon) return;
    // Removes from the last index down, so that a removal does not shift the sources still to be
    // removed; the new target ends up as the only one.
    for (int i = weapon->sourceCount() - 1; i >= 0; --i) weapon->RemoveSource(i);
    weapon->AddSource(ConstraintSource{target, 1});
}

void CarNPCController::Initialize(Ref<EffectsPull> pull, Ref<AudioManager> audio, Ref<NPCGenerator> generator) {
    effectsPull = std::move(pull);
    audioManager = std::move(audio);
    npcGenerator = std::move(generator);
}

void CarNPCController::Update() {
    if (!isActive || !target) return;
    // No path caching of our own: the agent is asked again every frame.
    if (!navMeshAgent->SetDestination(target->position())) DoesntFindDestination.Invoke(transform());
}

void CarNPCController::OnDamage(BaseCharacter& damager, float damage, const Collision& /*hit*/,
                                DamageType damageType) {
    if (damageType == DamageType::Main) damager.PlayAnimation(BaseCharacter::AnimationType::GroundAttack);
    // Read before the damage is applied, because a finishing hit refills hp in OnHealthIsOver.
    float before = health->hp;
    health->ToDamage(damager, damage);  // may run the whole destruction before it returns
    float after = health->hp;
    // Survival is worked out from the earlier value, as hp may already be refilled. 50 hp hit for
    // 30 leaves 20 and throws the vehicle back; 30 hp hit for 30 leaves 0 and does not.
    if (before - damage > 0) ThrowBack(damager);
    if (effectsPull)
        effectsPull->PlayHpShower(transform().position(), 0.3f, after, before, health->startHp, 0.01f, 0.02f);
}

// Clears isActive so that Update stops asking the agent for a path while it is disabled. The
// vehicle stays in this state until the dash reports its end to OnDashEnd.
void CarNPCController::ThrowBack(const BaseCharacter& damager) {
    isActive = false;
    characterController->SetEnabled(true);
    navMeshAgent->SetEnabled(false);
    dash->RunDash((damager.transform().position() - transform().position()).Normalized());
    if (effectsPull) effectsPull->PlayExplosionEffect(transform().position());
}

// Reverses ThrowBack; the next Update asks for a fresh path from wherever the dash ended.
void CarNPCController::OnDashEnd() {
    characterController->SetEnabled(false);
    navMeshAgent->SetEnabled(true);
    isActive = true;
}

void CarNPCController::OnHealthIsOver(BaseCharacter& lastHitter) {
    enableSetter->Deactivate();
    characterController->SetEnabled(false);
    // The wreck flies on its tweens alone: a chasing agent would keep writing the vehicle back
    // onto the street, and it would only turn and blow up where it stood.
    isActive = false;
    navMeshAgent->SetEnabled(false);
    destructionReward->Reward(lastHitter, EarningSource::Units);
    Vector3 at = transform().position();
    if (effectsPull) {
        effectsPull->PlayStickmanDstructionEffect(at);
        effectsPull->PlayCountShower(at, 1.5f, destructionReward->Experience(), 0.01f, 0.02f);
    }
    carDestroyEffector->FlyAway(effectsPull, npcGenerator, audioManager, type);
    Deaded.Invoke(transform());
    // Refilled last, after the reward, the wreck and the Deaded listeners.
    health->ResetHp();
}

// Each part is checked first, since it may be gone before this component is.
void CarNPCController::OnDestroy() {
    if (health) health->HealthIsOver.Unsubscribe(this, &CarNPCController::OnHealthIsOver);
    if (destructible) destructible->CharacterDamaged.Unsubscribe(this, &CarNPCController::OnDamage);
    if (dash) dash->DashEnded.Unsubscribe(this, &CarNPCController::OnDashEnd);
}

// The target, effects, audio and generator are not bound here; they come from SetTarget and
// Initialize.
void CarNPCController::Reflect(FieldBinder& f) {
    f("health", health);
    f("destructionReward", destructionReward);
    f("destructible", destructible);
    f("characterController", characterController);
    f("dash", dash);
    f("navMeshAgent", navMeshAgent);
    f("type", type);
    f("carDestroyEffector", carDestroyEffector);
    f("enableSetter", enableSetter);
    f("weapon", weapon);
}

}  // namespace mega
