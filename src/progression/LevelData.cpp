#include "progression/LevelData.hpp"

#include "platform/core/FieldBinder.hpp"

namespace mega {

// A level is left by earning something, and a monster has a size it can be drawn and collide at.
void LevelData::Reflect(FieldBinder& f) {
    f("mainDamage", mainDamage, Range::AtLeast(0));
    f("additionalDamage", additionalDamage, Range::AtLeast(0));
    f("speed", speed, Range::AtLeast(0));
    f("dashForce", dashForce, Range::AtLeast(0));
    f("experienceToNextLevel", experienceToNextLevel, Range::AtLeast(1));
    f("characterScale", characterScale, Range::Above(0, kMaxCharacterScale));
}

}  // namespace mega
