#pragma once
// Scene names of the stages.
#include "match/LevelSwitcher.hpp"

namespace mega {

class LevelsHelper {
public:
    // "Level 1", "Level 2"; null for a value that names no stage.
    static const char* GetLevelName(LevelSwitcher::Levels level);

    LevelsHelper() = delete;
};

}  // namespace mega
