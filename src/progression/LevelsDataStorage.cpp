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

}  // namespace mega
