/*
 * Holds one monster's progress and announces changes through events, so listeners need not poll.
 * The table in levelsDataStorage supplies thresholds and base stats; the three multipliers are
 * applied on top of it.
 */
#pragma once
// Experience, level and the published stats of one monster.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "progression/LevelData.hpp"
#include "progression/LevelsDataStorage.hpp"

namespace mega {

class Growth : public Component {
public:
    Event<> LevelIsMax;
    Event<int> LevelUpped;
    // Carries stats already scaled by the power and speed multipliers.
    Event<LevelData> LevelDataUpdated;
    Event<float, float> ExperienceUpdated;

    Ref<LevelsDataStorage> levelsDataStorage;
    // Unmultiplied sum of all gains; levelling up never reduces it.
    float totalExperience = 0;
    int maxLevel = 8;
    int level = 1;
    // Progress within the current level, not since the start.
    float experience = 0;
    float experienceToNextLevel = 25;
    float growthMultiplication = 1;
    float powerMultiplication = 1;
    float speedMultiplication = 1;

    float TotalExperience() const { return totalExperience; }
    void AddExperience(float amount);
    void SetPowerMultiplication(float value);
    void SetGrowthMultiplication(float value);
    void SetSpeedMultiplication(float value);
    void UpdateLevelData();
    // Levels up if the threshold is already met, and tells whether it did.
    bool CheckLevelUp();
    void LevelUp();
    int Getlevel() const { return level; }
    LevelData GetlevelFromStorage() const;

    void Start() override;
    void Reflect(FieldBinder& f) override;
    void Validate(const StageCheck& check) const override;

private:
    LevelData Scaled(LevelData data) const;
};

}  // namespace mega
