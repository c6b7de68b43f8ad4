#include "characters/Character.hpp"

#include "effects/AudioManager.hpp"
#include "platform/ComponentRegistry.hpp"
#include "platform/FieldBinder.hpp"
#include "platform/Time.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Character);

void Character::Update() {
    // Each wait counts from the hit that started it; the timer rests while ready.
    if (isReadyAttack) return;
    attackTimer -= Time::deltaTime();
    if (attackTimer > 0) return;
    isReadyAttack = true;
    attackTimer = cooldownAttack;
}

void Character::MoveStop(bool /*withVoice*/) {
    // LOCOMOTION: move speed 0, locomotion and character controller off, animation speed -1,
    // once the third-person controller and the animation manager exist.
}

// CONTACT: the kick and period-attack rules land with the physics bodies of the monsters.
void Character::OnPeriodDamage(const Collision& /*collision*/) {}
void Character::OnKickDamage(const Collision& /*collision*/) {}

void Character::OnLevelUp(int /*level*/) {
    // EFFECTS: the level-up effect and the "Level Up!" text come with EffectsPull.
    if (audioManager.Exists()) audioManager->PlayLevelUp();
}

void Character::OnLevelDataUpdate(LevelData levelData) {
    // LOCOMOTION/COMBAT: move speed, damagers, dash force and camera zoom come with their parts.
    Rescale(levelData.CharacterScale());
}

void Character::OnExperienceUpdate(float /*currentExperience*/, float /*maxExperienceValue*/) {}
void Character::OnLevelIsMax() {}

void Character::Reflect(FieldBinder& f) {
    BaseCharacter::Reflect(f);
    f("isReadyAttack", isReadyAttack);
    f("attackTimer", attackTimer);
}

}  // namespace mega
