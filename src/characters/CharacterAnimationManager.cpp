/*
 * Translates attack and death requests into animator triggers and feeds the body's speed to the
 * animator each frame. An attack request first looks at the attack layer and is dropped, not
 * queued, if a blocking state is playing there. Death sets its trigger and starts a timed sequence
 * that raises AnimationDeathEnded. The same per-frame update paces the footstep sounds.
 */
#include "characters/CharacterAnimationManager.hpp"

#include "effects/AudioManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/CharacterController.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(CharacterAnimationManager);

void CharacterAnimationManager::PlayAnimation(AnimationType animationType) {
    switch (animationType) {
        case AnimationType::FlyAttack: PlayFlyAttack(); break;
        case AnimationType::GroundAttack: PlayGroundAttack(); break;
        case AnimationType::BuildingAttack: PlayBuildingAttack(); break;
        case AnimationType::CharacterAttack: PlayCharacterAttack(); break;
        case AnimationType::Death: PlayDeathAnimation(); break;
        case AnimationType::FightModeAttack: PlayFightModeAttack(); break;
    }
}

bool CharacterAnimationManager::AttackLayerIsIn(std::initializer_list<const char*> states) const {
    // The state is read once and compared with each name in turn. An empty list gives false, so
    // nothing would block the attack.
    const AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(kAttackLayer);
    for (const char* name : states)
        if (state.IsName(name)) return true;
    return false;
}

// Only the fight attack waits for every attack state; the others only for the tail attack.
void CharacterAnimationManager::PlayFlyAttack() {
    if (AttackLayerIsIn({"Attack_tail"})) return;
    animator->SetTrigger("HandAttack");
}

void CharacterAnimationManager::PlayGroundAttack() {
    if (AttackLayerIsIn({"Attack_tail"})) return;
    animator->SetTrigger(Random::Range(0, 2) == 0 ? "LegAttack" : "TailAttack");
}

void CharacterAnimationManager::PlayBuildingAttack() {
    if (AttackLayerIsIn({"Attack_tail"})) return;
    animator->SetTrigger("HandAttack");
}

void CharacterAnimationManager::PlayCharacterAttack() {
    if (AttackLayerIsIn({"Attack_tail"})) return;
    static const char* const kTriggers[] = {"HandAttack", "LegAttack", "TailAttack"};
    // The upper bound of Range is exclusive, so the index runs from 0 to 2. It must stay equal to
    // the number of triggers when one is added or removed.
    animator->SetTrigger(kTriggers[Random::Range(0, 3)]);
}

void CharacterAnimationManager::PlayFightModeAttack() {
    if (AttackLayerIsIn({"Attack_leg", "Attack_hand", "Attack_tail", "Attack_tail_special"})) return;
    animator->SetTrigger(Random::Range(0, 2) == 0 ? "HandAttack" : "SpecialTileAttack");
}

void CharacterAnimationManager::PlayDeathAnimation() {
    animator->SetTrigger("Death");
    // The trigger's transition has not run yet: this is the state the monster died in.
    const float wait = animator->GetCurrentAnimatorStateInfo(kBaseLayer).length * 3;
    StartSequence(DeathWait(wait));
}

Sequence CharacterAnimationManager::DeathWait(float seconds) {
    co_await WaitForSeconds{seconds};
    AnimationDeathEnded.Invoke();
}

void CharacterAnimationManager::SetSpeed(float speed) { animator->SetFloat("Speed", speed); }

void CharacterAnimationManager::Update() {
    // A disabled controller is treated as standing still: its velocity is not read, and no
    // footstep is counted.
    if (!characterController->enabled()) {
        animator->SetFloat("Speed", 0);
        return;
    }
    const float speed = characterController->velocity().Magnitude();
    animator->SetFloat("Speed", speed);
    // The footstep timer rests while the monster stands.
    if (!audioManager.Exists() || speed <= kWalkingSpeed) return;
    timer -= Time::deltaTime();
    if (timer > 0) return;
    audioManager->PlayWalk();
    // The timer starts full and is refilled after each sound, so the first step is heard half a
    // second into the walk. A pause keeps the remainder: stopping with 0.2 left means the next
    // sound comes 0.2 seconds after walking resumes.
    timer = kFootstepPeriod;
}

void CharacterAnimationManager::Reflect(FieldBinder& f) {
    f("characterController", characterController);
    f("animator", animator);
    f("audioManager", audioManager);
    f("timer", timer);
}

}  // namespace mega
