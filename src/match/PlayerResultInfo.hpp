#pragma once
// One row of a match's results: who, how much experience, and whether it is the player.
#include <string>

namespace mega {

struct PlayerResultInfo {
    std::string Name;
    int Experience = 0;
    bool IsPlayer = false;
};

}  // namespace mega
