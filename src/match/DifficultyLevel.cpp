/*
 * Binds each field of a difficulty row under its own name; a factor that is not filled in keeps
 * its default of 1.
 */
#include "match/DifficultyLevel.hpp"

#include "platform/core/FieldBinder.hpp"

namespace mega {

void DifficultyLevel::Reflect(FieldBinder& f) {
    f("Name", Name);
    f("matchTime", matchTime);
    f("rivalTrickle", rivalTrickle);
    f("rivalGrowth", rivalGrowth);
    f("unitHealth", unitHealth);
}

}  // namespace mega
