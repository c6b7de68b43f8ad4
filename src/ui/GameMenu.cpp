#include "ui/GameMenu.hpp"

#include <cmath>
#include <cstdio>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(GameMenu);

namespace {

std::string TwoDigits(long long value) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%02lld", value);
    return digits;
}

}  // namespace

std::string GameMenu::FormatTime(float seconds) {
    // Seconds are rounded up, so the last fraction of a second still shows as 00:01. The clock
    // overshoots zero by up to a frame; anything at or below zero (or NaN) shows 00:00 rather
    // than a negative field, and huge values are capped so the cast stays defined.
    if (!(seconds > 0)) seconds = 0;
    if (seconds > 1e9f) seconds = 1e9f;
    long long total = static_cast<long long>(std::ceil(seconds));
    return TwoDigits(total / 60) + ":" + TwoDigits(total % 60);
}

void GameMenu::UpdateTimerValue(float currentTimeForSecond) {
    if (txt_TimerValue.Exists()) txt_TimerValue->SetText(FormatTime(currentTimeForSecond));
}

void GameMenu::UpdateExperienceValue(float currentExperience, float maxExperienceValue) {
    if (txt_ExperienceValue.Exists()) txt_ExperienceValue->SetText(std::to_string(Mathf::RoundToInt(currentExperience)));
    if (img_ExperienceProgress.Exists()) img_ExperienceProgress->SetFillAmount(currentExperience / maxExperienceValue);
}

void GameMenu::LevelIsMax() {
    if (txt_ExperienceValue.Exists()) txt_ExperienceValue->SetText("MAX");
    if (img_ExperienceProgress.Exists()) img_ExperienceProgress->SetFillAmount(1);
}

void GameMenu::ShowTimer(bool shown) {
    if (grp_Timer.Exists()) grp_Timer->SetActive(shown);
    if (grp_MonstersLeft.Exists()) grp_MonstersLeft->SetActive(!shown);
}

void GameMenu::UpdateMonstersLeft(int monstersLeft) {
    if (txt_MonstersLeft.Exists()) txt_MonstersLeft->SetText(std::to_string(monstersLeft) + " LEFT");
}

void GameMenu::OnShow() {
    if (grp_Input.Exists()) grp_Input->SetActive(true);
}

void GameMenu::OnHide() {
    if (grp_Input.Exists()) grp_Input->SetActive(false);
}

void GameMenu::Reflect(FieldBinder& f) {
    UIPanel::Reflect(f);
    f("grp_Input", grp_Input);
    f("txt_TimerValue", txt_TimerValue);
    f("txt_ExperienceValue", txt_ExperienceValue);
    f("img_ExperienceProgress", img_ExperienceProgress);
    f("grp_Timer", grp_Timer);
    f("grp_MonstersLeft", grp_MonstersLeft);
    f("txt_MonstersLeft", txt_MonstersLeft);
}

}  // namespace mega
