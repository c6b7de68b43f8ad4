/*
 * Turns a stage value into the scene name that LevelSwitcher loads; its null result is also how
 * LevelSwitcher::Validate spots a bad value.
 */
#include "match/LevelsHelper.hpp"

namespace mega {

const char* LevelsHelper::GetLevelName(LevelSwitcher::Levels level) {
    switch (level) {
        case LevelSwitcher::Levels::Level1: return "Level 1";
        case LevelSwitcher::Levels::Level2: return "Level 2";
    }
    return nullptr;
}

}  // namespace mega
