#include "progression/LevelData.hpp"

#include "platform/core/FieldBinder.hpp"

namespace mega {

void LevelData::Reflect(FieldBinder& f) {
    f("mainDamage", mainDamage);
    f("additionalDamage", additionalDamage);
    f("speed", speed);
    f("dashForce", dashForce);
    f("experienceToNextLevel", experienceToNextLevel);
    f("characterScale", characterScale);
}

}  // namespace mega
