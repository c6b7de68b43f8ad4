#pragma once
// The level table of a stage: entry 0 holds level 1; its length is the maximum level.
#include <vector>

#include "platform/core/Component.hpp"
#include "progression/LevelData.hpp"

namespace mega {

class LevelsDataStorage : public Component {
public:
    std::vector<LevelData> levelDatas;

    int GetLevelsCount() const { return static_cast<int>(levelDatas.size()); }
    // The entry for a 1-based level.
    LevelData GetLevel(int level) const;

    void Reflect(FieldBinder& f) override;
    void Validate(const StageCheck& check) const override;
};

}  // namespace mega
