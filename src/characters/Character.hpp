#pragma once
// The player's monster. The joystick locomotion, the contact rules and the camera shakes come
// with the movement and combat parts; for now it grows, earns money and wears its name tag.
#include "characters/BaseCharacter.hpp"

namespace mega {

class Character : public BaseCharacter {
public:
    bool isReadyAttack = true;
    float attackTimer = 1;

    Character() { cooldownAttack = 0.3f; }

    void MoveStop(bool withVoice) override;

    void Update() override;
    void Reflect(FieldBinder& f) override;

protected:
    void OnPeriodDamage(const Collision& collision) override;
    void OnKickDamage(const Collision& collision) override;
    void OnLevelUp(int level) override;
    void OnLevelDataUpdate(LevelData levelData) override;
    void OnExperienceUpdate(float currentExperience, float maxExperienceValue) override;
    void OnLevelIsMax() override;
};

}  // namespace mega
