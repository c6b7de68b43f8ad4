#include "characters/Bot.hpp"

#include "characters/Character.hpp"
#include "effects/AudioManager.hpp"
#include "platform/ComponentRegistry.hpp"
#include "platform/FieldBinder.hpp"
#include "platform/Scene.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Bot);

void Bot::Awake() {
    BaseCharacter::Awake();
    // VISIBILITY: until CameraVisibilityChecker reports Hided/Showed (which switch the trickle
    // on and off), the trickle runs from spawn so that rivals grow in a headless match.
    experienceAutoUpper->Activate();
}

void Bot::SetPlayer(Ref<Character> player) {
    experienceBalancer = std::make_unique<ExperienceBalancer>(std::move(player), this);
}

void Bot::MoveStop(bool withVoice) {
    if (withVoice && audioManager.Exists()) audioManager->PlayVoice();
    // AI/ANIMATION: animation speed -1, BotAI off at speed 0, colliders off, once they exist.
}

void Bot::OnAnimationDeathEnd() {
    // VISIBILITY: disable the visibility checker first, once it exists.
    experienceAutoUpper->Deactivate();
    if (Deathed.HasSubscribers()) Deathed.Invoke();
    // Holders of a Ref (the spawner's list) still read the name and experience afterwards.
    scene().Destroy(gameObject());
}

// CONTACT: the rivals' kick rule lands with the physics bodies of the monsters.
void Bot::OnPeriodDamage(const Collision& /*collision*/) {}
void Bot::OnKickDamage(const Collision& /*collision*/) {}

void Bot::OnLevelUp(int /*level*/) {
    // EFFECTS: the level-up effect at the rival's position comes with EffectsPull.
}

void Bot::OnLevelDataUpdate(LevelData levelData) {
    Rescale(levelData.CharacterScale());
    // AI/COMBAT: BotAI speed, damagers and dash force come with their parts.
}

void Bot::OnExperienceUpdate(float currentExperience, float maxExperienceValue) {
    SetExperienceValue(currentExperience, maxExperienceValue);
}

void Bot::OnLevelIsMax() {}

void Bot::Reflect(FieldBinder& f) {
    BaseCharacter::Reflect(f);
    f("experienceAutoUpper", experienceAutoUpper);
}

}  // namespace mega
