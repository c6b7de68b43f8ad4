#pragma once
// Loads the stage this one names as its successor, and clears the tweens when its stage goes.
#include "platform/core/Component.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

class LevelSwitcher : public Component {
public:
    enum class Levels { Level1 = 0, Level2 = 1 };

    Levels nextLevel = Levels::Level1;

    // Replaces the current stage with the one `nextLevel` names.
    void GoToNextLevel();

    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;
    void Validate(const StageCheck& check) const override;
};

MEGA_ENUM_NAMES(LevelSwitcher::Levels, "Level1", "Level2");

}  // namespace mega
