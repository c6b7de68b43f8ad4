#pragma once
// A stage's difficulties: how much each one scales the stage data that makes a match easier or
// harder. The match controller applies the row of the difficulty in effect when Play is pressed.
#include <string>
#include <vector>

#include "match/DifficultyLevel.hpp"
#include "platform/core/Component.hpp"

namespace mega {

class DifficultyTable : public Component {
public:
    std::vector<DifficultyLevel> levels;

    // The row named so; a name the table lacks leaves the stage data as it is.
    DifficultyLevel Find(const std::string& name) const;

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
