#pragma once
// What kind of blow reached a destructible: the monster's own hit or a strike of its tail.
// Receivers use it to pick their reaction; the damage value never depends on it.
#include <cstdint>

#include "platform/core/FieldBinder.hpp"

namespace mega {

enum class DamageType : int32_t {
    Main = 0,        // periodic attack on a building, or a kick on anything else
    Additional = 1,  // a tail strike
};
MEGA_ENUM_NAMES(DamageType, "Main", "Additional");

}  // namespace mega
