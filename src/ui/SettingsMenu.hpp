#pragma once
// The settings panel, opened by the gear button on the start menu and drawn over it: master,
// music and effects volume, fullscreen, vibration and the frame rate counter. Every change is
// saved at once (GameSettings); the windowed game applies the saved settings every frame, so a
// change takes effect immediately and the next start uses it. While open, the panel shows what
// is saved, so a change made with the keys (F11, - and +) shows too. It closes with its own
// button, and by itself when the start menu goes (a match started under it).
#include "economy/GameSettings.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Button.hpp"
#include "ui/SettingSlider.hpp"
#include "ui/SettingSwitch.hpp"
#include "ui/UIPanel.hpp"

namespace mega {

class SettingsMenu : public UIPanel {
public:
    Ref<Button> btn_Settings;  // the gear, on the start menu
    Ref<Button> btn_Close;
    Ref<SettingSlider> masterVolume;
    Ref<SettingSlider> musicVolume;
    Ref<SettingSlider> effectsVolume;
    Ref<SettingSwitch> fullscreen;
    Ref<SettingSwitch> vibration;
    Ref<SettingSwitch> showFrameRate;

    void OnButtonSettingsClick();
    void OnButtonCloseClick();
    // Shows the saved settings on the rows.
    void Refresh();

    void OnShow() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
