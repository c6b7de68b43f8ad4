/*
 * Turns the player's contacts into damage, kills and bounces, and passes level changes on to
 * locomotion, damagers, dash, size and camera. A contact's first report goes to the kick, which
 * has no cooldown. Later reports go to the timed strike, which shares isReadyAttack and
 * attackTimer with Update: the strike clears the flag and Update sets it again. Camera shakes come
 * from kills and from the gloves' Kicked event, which is subscribed in Awake and released in
 * OnDestroy.
 */
#include "characters/Character.hpp"

#include "camera/CameraZoom.hpp"
#include "characters/Bot.hpp"
#include "characters/Damager.hpp"
#include "characters/Dash.hpp"
#include "characters/FightGloves.hpp"
#include "effects/AudioManager.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/locomotion/ThirdPersonLocomotion.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/Collision.hpp"
#include "world/Building.hpp"
#include "world/Destructible.hpp"
#include "world/Shaker.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Character);

namespace {
constexpr float kLevelUpTextDuration = 0.8f;
// Both scales are multiplied by the level reached, so the text grows with it: level 10 starts at
// 0.1 and ends at 0.2.
constexpr float kLevelUpTextStartScalePerLevel = 0.01f;
constexpr float kLevelUpTextEndScalePerLevel = 0.02f;
}  // namespace

void Character::Awake() {
    BaseCharacter::Awake();
    fightGloves->Kicked.Subscribe(this, &Character::OnKicked);
}

void Character::OnDestroy() {
    BaseCharacter::OnDestroy();
    // The gloves may be destroyed before this component, so they are tested before the
    // unsubscribe.
    if (fightGloves.Exists()) fightGloves->Kicked.Unsubscribe(this, &Character::OnKicked);
}

void Character::Update() {
    // Each wait counts from the hit that started it; the timer rests while ready.
    if (isReadyAttack) return;
    attackTimer -= Time::deltaTime();
    if (attackTimer > 0) return;
    isReadyAttack = true;
    // The timer is reloaded here, when the wait ends, and the next strike only clears the flag.
    // From 0.3 with frames of 0.125 it goes to 0.175, 0.05 and -0.075, so the strike is ready on
    // the third frame. The overshoot is dropped, not carried into the next wait.
    attackTimer = cooldownAttack;
}

void Character::OnCollisionEnter(const Collision& collision) {
    if (IsBodyContact(collision)) OnKickDamage(collision);
}

void Character::OnCollisionStay(const Collision& collision) {
    // The flag is tested on each contact, so when several buildings are touched in one step, the
    // first one struck uses up the period for the rest.
    if (IsBodyContact(collision) && isReadyAttack) OnPeriodDamage(collision);
}

void Character::MoveStop(bool /*withVoice*/) {
    thirdPersonController->moveSpeed = 0;
    thirdPersonController->SetEnabled(false);
    characterController->SetEnabled(false);
    if (characterAnimationManager.Exists()) characterAnimationManager->SetSpeed(-1);
}

// Buildings take main damage only here, once per attack period.
void Character::OnPeriodDamage(const Collision& collision) {
    GameObject& other = OtherObject(collision);
    Destructible* destructible = other.GetComponent<Destructible>();
    // Returning before the flag is cleared means that leaning on something other than a
    // destructible building does not cost the player a strike.
    if (!other.GetComponent<Building>() || !destructible) return;
    destructible->ToDamage(*this, damager->Damage(), collision, Destructible::DamageType::Main);
    isReadyAttack = false;
}

// The kick never damages a building; a rival of higher level is left to its own rule, and a dead
// one is left alone: it has paid for its death once.
void Character::OnKickDamage(const Collision& collision) {
    if (Destructible* target = KickTarget(collision))
        target->ToDamage(*this, damager->Damage(), collision, Destructible::DamageType::Main);
    Bot* rival = OtherObject(collision).GetComponent<Bot>();
    if (!rival || !BothAlive(*rival)) return;
    const int playerLevel = GetLevel();
    const int rivalLevel = rival->GetLevel();
    // Level 5 against 3 shakes the camera and kills, and 5 against 5 bounces. With 3 against 5
    // nothing happens here. Dash pushes away from the direction it gets, so the direction towards
    // the rival throws the player back.
    if (playerLevel > rivalLevel) {
        Shake(kKillShakeForce, kKillShakeDuration);
        rival->Kill(*this);
    } else if (playerLevel == rivalLevel) {
        Dash((rival->transform().position() - transform().position()).Normalized());
    }
}

void Character::OnLevelUp(int level) {
    if (effectsPull.Exists()) {
        effectsPull->PlayLevelUpEffect(currentTransform->position());
        effectsPull->PlayTextShower(transform().position(), kLevelUpTextDuration, "Level Up!",
                                    static_cast<float>(level) * kLevelUpTextStartScalePerLevel,
                                    static_cast<float>(level) * kLevelUpTextEndScalePerLevel);
    }
    if (audioManager.Exists()) audioManager->PlayLevelUp();
}

// Also while stopped: the speed is set but the locomotion stays off.
void Character::OnLevelDataUpdate(LevelData levelData) {
    thirdPersonController->moveSpeed = levelData.Speed();
    damager->SetDamage(levelData.MainDamage());
    dash->SetDashForce(levelData.DashForce());
    additionalDamager->SetDamage(levelData.AdditionalDamage());
    Rescale(levelData.CharacterScale());
    // ReZoom takes no arguments, so it is called last, after Rescale has been given the new scale.
    if (cameraZoom.Exists()) cameraZoom->ReZoom();
}

void Character::OnExperienceUpdate(float /*currentExperience*/, float /*maxExperienceValue*/) {}
void Character::OnLevelIsMax() {}

void Character::OnKicked() { Shake(kKickShakeForce, kKickShakeDuration); }

// The camera rig is the stage's; a stage without one simply does not shake.
void Character::Shake(float force, float duration) {
    if (cameraShaker.Exists()) cameraShaker->Shake(force, duration);
}

void Character::Reflect(FieldBinder& f) {
    BaseCharacter::Reflect(f);
    f("damager", damager);
    f("additionalDamager", additionalDamager);
    f("thirdPersonController", thirdPersonController);
    f("currentTransform", currentTransform);
    f("cameraZoom", cameraZoom);
    f("cameraShaker", cameraShaker);
    f("isReadyAttack", isReadyAttack);
    f("attackTimer", attackTimer);
}

}  // namespace mega
