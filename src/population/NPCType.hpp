/*
 * Gives each unit kind a fixed number and a text name; the name list follows the values 0 to 8 in
 * order, so both must change together.
 */
#pragma once
// Kinds of police and military units.
#include "platform/core/FieldBinder.hpp"

namespace mega {

enum class NPCType {
    PoliceMen = 0,
    PoliceCar_Lvl1 = 1,
    PoliceCar_Lvl2 = 2,
    PoliceCar_Lvl3 = 3,
    MilitaryMen = 4,
    MilitaryCar = 5,
    SmallTank = 6,
    BigTank = 7,
    Helicopter = 8,
};
MEGA_ENUM_NAMES(NPCType, "PoliceMen", "PoliceCar_Lvl1", "PoliceCar_Lvl2", "PoliceCar_Lvl3", "MilitaryMen",
                "MilitaryCar", "SmallTank", "BigTank", "Helicopter");

}  // namespace mega
