#pragma once
// The match HUD: time left (in battle, the monsters still standing instead), experience within
// the level and the on-screen input group, which is shown only together with the HUD.
#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "ui/UIPanel.hpp"

namespace mega {

class GameMenu : public UIPanel {
public:
    Ref<GameObject> grp_Input;
    Ref<Text> txt_TimerValue;
    Ref<Text> txt_ExperienceValue;
    Ref<Image> img_ExperienceProgress;
    Ref<GameObject> grp_Timer;
    Ref<GameObject> grp_MonstersLeft;
    Ref<Text> txt_MonstersLeft;

    // mm:ss of the time left, seconds rounded up.
    void UpdateTimerValue(float currentTimeForSecond);
    void UpdateExperienceValue(float currentExperience, float maxExperienceValue);
    void LevelIsMax();
    // The timer, or the count of monsters standing in its place.
    void ShowTimer(bool shown);
    void UpdateMonstersLeft(int monstersLeft);

    static std::string FormatTime(float seconds);

    void OnShow() override;
    void OnHide() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
