#pragma once
// The floating name tag over a monster: its name (kept only here), its level and its progress
// through the level.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace mega {

class CharacterUI : public Component {
public:
    Ref<Text> txt_PlayerName;
    Ref<Text> txt_PlayerLevel;
    Ref<Image> img_LevelProgress;

    // Readable after the monster is gone: the results rank dead rivals by name.
    std::string Name() const;
    void UpdatePlayerName(const std::string& name);
    // "lvl. 3" for level 3.
    void UpdatePlayerLevel(int level);
    void UpdateExperienceValue(float currentExperience, float maxExperienceValue);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
