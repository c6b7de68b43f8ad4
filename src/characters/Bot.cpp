/*
 * Wires a rival's parts together. Reports from the visibility checker switch the experience
 * trickle, body contacts turn into hits, kills or bounces, and each new set of level data is
 * handed on to the AI, the damagers, the dash and the rescaler. Awake subscribes to the checker
 * and OnDestroy undoes it. A rival's life ends in OnAnimationDeathEnd, which silences the checker,
 * raises Deathed and destroys the game object.
 */
#include "characters/Bot.hpp"

#include "characters/CameraVisibilityChecker.hpp"
#include "characters/Character.hpp"
#include "characters/Damager.hpp"
#include "characters/Dash.hpp"
#include "characters/EnableSetter.hpp"
#include "characters/Rescaler.hpp"
#include "effects/AudioManager.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/Collision.hpp"
#include "population/BotAI.hpp"
#include "progression/ExperienceAutoUpper.hpp"
#include "world/Destructible.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Bot);

void Bot::Awake() {
    BaseCharacter::Awake();
    cameraVisibilityChecker->Hided.Subscribe(this, &Bot::OnHide);
    cameraVisibilityChecker->Showed.Subscribe(this, &Bot::OnShow);
}

void Bot::OnDestroy() {
    BaseCharacter::OnDestroy();
    // The checker may already be gone while the rival is being torn down, so it is tested before
    // it is touched.
    if (cameraVisibilityChecker.Exists()) {
        cameraVisibilityChecker->Hided.Unsubscribe(this, &Bot::OnHide);
        cameraVisibilityChecker->Showed.Unsubscribe(this, &Bot::OnShow);
    }
}

void Bot::SetPlayer(Ref<Character> player) {
    // A second call replaces the balancer: the new one is built first, then the old one is
    // destroyed.
    experienceBalancer = std::make_unique<ExperienceBalancer>(std::move(player), this);
}

void Bot::SetMainCamera(Ref<Camera> camera) { cameraVisibilityChecker->Initialize(std::move(camera)); }

void Bot::Hunt(const std::vector<Ref<BaseCharacter>>& monsters) {
    if (botAI.Exists()) botAI->Hunt(Ref<BaseCharacter>(this), monsters);
}

// The trickle runs only while the rival is out of the player's view.
void Bot::OnHide(Transform& /*owner*/) { experienceAutoUpper->Activate(); }
// The checker reports on every physics step, so both handlers run again and again with the same
// answer, not just on a change.
void Bot::OnShow(Transform& /*owner*/) { experienceAutoUpper->Deactivate(); }

void Bot::MoveStop(bool withVoice) {
    if (withVoice && audioManager.Exists()) audioManager->PlayVoice();
    if (characterAnimationManager.Exists()) characterAnimationManager->SetSpeed(-1);
    if (botAI.Exists()) {
        botAI->Deactivate();
        botAI->SetSpeed(0);
        enableSetter->Deactivate();
        botAI->SetEnabled(false);
    }
}

void Bot::OnCollisionEnter(const Collision& collision) {
    if (IsBodyContact(collision)) OnKickDamage(collision);
}

// Rivals strike buildings only with the tail.
void Bot::OnPeriodDamage(const Collision& /*collision*/) {}

// No camera shake here; a monster of higher level is left to its own rule, and a dead one is left
// alone: it has paid for its death once.
void Bot::OnKickDamage(const Collision& collision) {
    if (Destructible* target = KickTarget(collision))
        target->ToDamage(*this, damager->Damage(), collision, Destructible::DamageType::Main);
    BaseCharacter* other = OtherObject(collision).GetComponent<BaseCharacter>();
    if (!other || !BothAlive(*other)) return;
    const int botLevel = GetLevel();
    const int otherLevel = other->GetLevel();
    // Level 5 against 3 kills, and 5 against 5 bounces. With 3 against 5 nothing happens here.
    // Dash pushes away from the direction it gets, so passing the direction towards the other
    // monster throws this one back.
    if (botLevel > otherLevel) other->Kill(*this);
    else if (botLevel == otherLevel)
        Dash((other->transform().position() - transform().position()).Normalized());
}

void Bot::OnLevelUp(int /*level*/) {
    if (effectsPull.Exists()) effectsPull->PlayLevelUpEffect(transform().position());
}

void Bot::OnLevelDataUpdate(LevelData levelData) {
    rescaler->Rescale(levelData.CharacterScale());
    botAI->SetSpeed(levelData.Speed());
    damager->SetDamage(levelData.MainDamage());
    dash->SetDashForce(levelData.DashForce());
    additionalDamager->SetDamage(levelData.AdditionalDamage());
}

void Bot::OnExperienceUpdate(float currentExperience, float maxExperienceValue) {
    SetExperienceValue(currentExperience, maxExperienceValue);
}

void Bot::OnLevelIsMax() {}

// Holders of a Ref (the spawner's list, the results) still read the name and experience.
void Bot::OnAnimationDeathEnd() {
    // The checker goes off first, since its next report of a hidden rival would start the trickle
    // again. Deathed is raised here without calling the base method, which raises it too, and
    // before Destroy, so listeners run ahead of the request to remove the object.
    cameraVisibilityChecker->SetEnabled(false);
    experienceAutoUpper->Deactivate();
    Deathed.Invoke();
    scene().Destroy(gameObject());
}

void Bot::Reflect(FieldBinder& f) {
    BaseCharacter::Reflect(f);
    f("damager", damager);
    f("additionalDamager", additionalDamager);
    f("botAI", botAI);
    f("experienceAutoUpper", experienceAutoUpper);
    f("cameraVisibilityChecker", cameraVisibilityChecker);
}

}  // namespace mega
