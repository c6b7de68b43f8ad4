#pragma once
// One row of a stage's difficulty table: factors on stage data, 1 leaving a value as the stage
// sets it.
#include <string>

namespace mega {

class FieldBinder;

struct DifficultyLevel {
    std::string Name;
    float matchTime = 1;             // the classic match's length (gameTimeForSecond)
    float rivalTrickle = 1;          // the rivals' trickle base (baseExperiencePerSecond)
    float rivalGrowth = 1;           // the rivals' levelling (their Growth's growthMultiplication)
    float unitHealth = 1;            // police and military units' hit points (startHp)

    void Reflect(FieldBinder& f);
};

}  // namespace mega
