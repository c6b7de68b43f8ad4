/*
 * Turns experience gains into levels and republishes the stats that go with them. Gains enter
 * through AddExperience, which calls LevelUp at the threshold; LevelUp moves to the next table row
 * through UpdateLevelData, and the events carry the results out. Start must run before gains
 * count, because it takes the level cap and the first threshold from the level table.
 */
#include "progression/Growth.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Growth);

// Both the cap and the threshold held in the fields are replaced by the table's values here.
void Growth::Start() {
    maxLevel = levelsDataStorage->GetLevelsCount();
    UpdateLevelData();
}

// Works on its own copy of the row, so repeated calls start from the table's numbers and the
// multipliers never compound.
LevelData Growth::Scaled(LevelData data) const {
    // The growth upgrade speeds up levelling; it never touches the published stats.
    data.mainDamage *= powerMultiplication;
    data.additionalDamage *= powerMultiplication;
    data.speed *= speedMultiplication;
    return data;
}

LevelData Growth::GetlevelFromStorage() const { return Scaled(levelsDataStorage->GetLevel(level)); }

// The threshold is stored even when nobody listens, and it comes from the table unscaled.
void Growth::UpdateLevelData() {
    LevelData data = levelsDataStorage->GetLevel(level);
    experienceToNextLevel = static_cast<float>(data.experienceToNextLevel);
    if (LevelDataUpdated.HasSubscribers()) LevelDataUpdated.Invoke(Scaled(data));
}

// The total takes the raw amount, even at the maximum level; only progress within the level is
// multiplied. With growthMultiplication 1.5, a gain of 10 adds 10 to the total and 15 to
// experience.
void Growth::AddExperience(float amount) {
    totalExperience += amount;
    if (level >= maxLevel) return;
    experience += growthMultiplication * amount;
    if (experience >= experienceToNextLevel) {
        LevelUp();
        return;
    }
    if (ExperienceUpdated.HasSubscribers()) ExperienceUpdated.Invoke(experience, experienceToNextLevel);
}

bool Growth::CheckLevelUp() {
    if (experience < experienceToNextLevel) return false;
    LevelUp();
    return true;
}

// The old threshold is subtracted before UpdateLevelData replaces it, so the surplus carries over.
// With 60 experience and thresholds of 25 and then 30, 35 remains after the first level and 5
// after the second.
void Growth::LevelUp() {
    level += 1;
    experience -= experienceToNextLevel;
    UpdateLevelData();
    if (LevelUpped.HasSubscribers()) LevelUpped.Invoke(level);
    if (level < maxLevel) {
        // A gain past several thresholds levels up again, nested, before reporting progress.
        if (experience >= experienceToNextLevel) LevelUp();
        if (ExperienceUpdated.HasSubscribers()) ExperienceUpdated.Invoke(experience, experienceToNextLevel);
    } else if (LevelIsMax.HasSubscribers()) {
        LevelIsMax.Invoke();
    }
}

void Growth::SetPowerMultiplication(float value) {
    powerMultiplication = value;
    UpdateLevelData();
}
// Affects later gains only; experience already earned is not rescaled.
void Growth::SetGrowthMultiplication(float value) {
    growthMultiplication = value;
    UpdateLevelData();
}
void Growth::SetSpeedMultiplication(float value) {
    speedMultiplication = value;
    UpdateLevelData();
}

void Growth::Validate(const StageCheck& check) const {
    check.Require("levelsDataStorage", levelsDataStorage);
    const int levels = levelsDataStorage->GetLevelsCount();
    // An empty table is reported by LevelsDataStorage itself, so it is not reported again here.
    if (level > levels && levels > 0)
        check.Fail("level", "expected a level of the table, at most " + std::to_string(levels) + ", got " + std::to_string(level));
}

void Growth::Reflect(FieldBinder& f) {
    f("levelsDataStorage", levelsDataStorage);
    f("totalExperience", totalExperience);
    f("maxLevel", maxLevel);
    f("level", level, Range::AtLeast(1));
    f("experience", experience);
    f("experienceToNextLevel", experienceToNextLevel);
    f("growthMultiplication", growthMultiplication, Range::AtLeast(0));
    f("powerMultiplication", powerMultiplication, Range::AtLeast(0));
    f("speedMultiplication", speedMultiplication, Range::AtLeast(0));
}

}  // namespace mega
