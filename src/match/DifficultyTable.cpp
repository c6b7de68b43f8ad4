/*
 * Looks a difficulty up by exact name, the first match winning, and returns a copy of the row, so
 * callers hold nothing that points into the table.
 */
#include "match/DifficultyTable.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(DifficultyTable);

DifficultyLevel DifficultyTable::Find(const std::string& name) const {
    for (const DifficultyLevel& level : levels)
        if (level.Name == name) return level;
    Debug::LogWarning("DifficultyTable: no row \"" + name + "\"; the stage data plays as it is");
    // The default factors are all 1, so multiplying by this row changes nothing.
    DifficultyLevel unchanged;
    unchanged.Name = name;
    return unchanged;
}

void DifficultyTable::Reflect(FieldBinder& f) { f("levels", levels); }

}  // namespace mega
