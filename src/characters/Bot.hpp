#pragma once
// A rival monster. Its AI, contact rule and visibility check come with their parts; for now it
// grows from the experience trickle, which its balancer keeps tied to the player's level.
#include <memory>

#include "characters/BaseCharacter.hpp"
#include "progression/ExperienceAutoUpper.hpp"
#include "progression/ExperienceBalancer.hpp"

namespace mega {

class Character;

class Bot : public BaseCharacter {
public:
    Ref<mega::ExperienceAutoUpper> experienceAutoUpper;
    // Made by SetPlayer; the rival is its only owner.
    std::unique_ptr<ExperienceBalancer> experienceBalancer;

    Bot() { cooldownAttack = 0.3f; }

    mega::ExperienceAutoUpper* ExperienceAutoUpper() const { return experienceAutoUpper.get(); }

    void SetPlayer(Ref<Character> player);
    void MoveStop(bool withVoice) override;

    void Awake() override;
    void Reflect(FieldBinder& f) override;

protected:
    void OnAnimationDeathEnd() override;
    void OnPeriodDamage(const Collision& collision) override;
    void OnKickDamage(const Collision& collision) override;
    void OnLevelUp(int level) override;
    void OnLevelDataUpdate(LevelData levelData) override;
    void OnExperienceUpdate(float currentExperience, float maxExperienceValue) override;
    void OnLevelIsMax() override;
};

}  // namespace mega
