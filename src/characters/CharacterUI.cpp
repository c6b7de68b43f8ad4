/*
 * Forwards name, level and progress to whichever labels are bound: an unset one turns its update
 * into nothing. The name is read back from the label's own text, so without that label it is
 * empty.
 */
#include "characters/CharacterUI.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(CharacterUI);

// Tested for being set, not for existing: a destroyed monster's labels stay readable.
std::string CharacterUI::Name() const { return txt_PlayerName.IsNull() ? std::string() : txt_PlayerName->text; }

void CharacterUI::UpdatePlayerName(const std::string& name) {
    if (!txt_PlayerName.IsNull()) txt_PlayerName->SetText(name);
}

void CharacterUI::UpdatePlayerLevel(int level) {
    if (!txt_PlayerLevel.IsNull()) txt_PlayerLevel->SetText("lvl. " + std::to_string(level));
}

void CharacterUI::UpdateExperienceValue(float currentExperience, float maxExperienceValue) {
    // The fill is a fraction: 30 of 120 experience gives 0.25. The maximum is the divisor, so it
    // must not be zero.
    if (!img_LevelProgress.IsNull()) img_LevelProgress->SetFillAmount(currentExperience / maxExperienceValue);
}

void CharacterUI::Reflect(FieldBinder& f) {
    f("txt_PlayerName", txt_PlayerName);
    f("txt_PlayerLevel", txt_PlayerLevel);
    f("img_LevelProgress", img_LevelProgress);
}

}  // namespace mega
