#include "progression/LevelsDataStorage.hpp"

#include <cassert>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(LevelsDataStorage);

LevelData LevelsDataStorage::GetLevel(int level) const {
    assert(level >= 1 && level <= GetLevelsCount() && "level outside the level table");
    return levelDatas.at(static_cast<size_t>(level - 1));
}

void LevelsDataStorage::Reflect(FieldBinder& f) { f("levelDatas", levelDatas); }

// Level 1 is read on the first frame, so the table has at least that row.
void LevelsDataStorage::Validate(const StageCheck& check) const {
    if (levelDatas.empty()) check.Fail("levelDatas", "expected a level table of at least one level");
}

}  // namespace mega
