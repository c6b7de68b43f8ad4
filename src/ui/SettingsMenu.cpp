/*
 * Connects the rows to the saved settings in both directions. A press on a row raises its event,
 * and the subscribed lambda loads the settings, changes one field and saves them. While the panel
 * is open, Update loads them again and pushes them onto the rows. That does not loop, because
 * SetValue and SetOn raise no events.
 */
#include "ui/SettingsMenu.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(SettingsMenu);

namespace {

// Read, change one setting, write: a setting changed elsewhere in between is kept.
template <class Value>
void Change(Value GameSettings::*setting, Value value) {
    // Value is deduced from both arguments, so a lambda's parameter must have exactly the type of
    // the field it sets, or the call does not compile.
    GameSettings settings = GameSettings::Load();
    settings.*setting = value;
    settings.Save();
}

}  // namespace

void SettingsMenu::Awake() {
    if (btn_Settings.Exists()) btn_Settings->onClick.Subscribe(this, &SettingsMenu::OnButtonSettingsClick);
    if (btn_Close.Exists()) btn_Close->onClick.Subscribe(this, &SettingsMenu::OnButtonCloseClick);
    // The lambdas capture nothing; this is passed as the owner, under which OnDestroy later
    // removes them with UnsubscribeAll.
    if (masterVolume.Exists())
        masterVolume->ValueChanged.Subscribe([](int v) { Change(&GameSettings::masterVolume, v); }, this);
    if (musicVolume.Exists())
        musicVolume->ValueChanged.Subscribe([](int v) { Change(&GameSettings::musicVolume, v); }, this);
    if (effectsVolume.Exists())
        effectsVolume->ValueChanged.Subscribe([](int v) { Change(&GameSettings::effectsVolume, v); }, this);
    if (fullscreen.Exists()) fullscreen->Switched.Subscribe([](bool on) { Change(&GameSettings::fullscreen, on); }, this);
    if (vibration.Exists()) vibration->Switched.Subscribe([](bool on) { Change(&GameSettings::vibration, on); }, this);
    if (showFrameRate.Exists())
        showFrameRate->Switched.Subscribe([](bool on) { Change(&GameSettings::showFrameRate, on); }, this);
}

void SettingsMenu::OnDestroy() {
    if (btn_Settings.Exists()) btn_Settings->onClick.Unsubscribe(this, &SettingsMenu::OnButtonSettingsClick);
    if (btn_Close.Exists()) btn_Close->onClick.Unsubscribe(this, &SettingsMenu::OnButtonCloseClick);
    // The existence check also covers rows destroyed before this menu.
    for (const Ref<SettingSlider>& row : {masterVolume, musicVolume, effectsVolume})
        if (row.Exists()) row->ValueChanged.UnsubscribeAll(this);
    for (const Ref<SettingSwitch>& row : {fullscreen, vibration, showFrameRate})
        if (row.Exists()) row->Switched.UnsubscribeAll(this);
}

// A press while the panel is already open only refreshes the rows again.
void SettingsMenu::OnButtonSettingsClick() { Show(); }
void SettingsMenu::OnButtonCloseClick() { Hide(); }

// Runs before the canvas is enabled, so the panel does not appear with old values.
void SettingsMenu::OnShow() { Refresh(); }

void SettingsMenu::Update() {
    // A hidden panel stops here and does not load the settings each frame.
    if (!IsShown()) return;
    // The gear goes with the start menu: nothing is left open over a match.
    if (btn_Settings.Exists() && !btn_Settings->IsClickable()) {
        Hide();
        return;
    }
    Refresh();
}

void SettingsMenu::Refresh() {
    // A single load feeds all six rows, so they show one consistent state. A saved volume outside
    // 0 to 100 is shown clamped but not written back.
    GameSettings s = GameSettings::Load();
    if (masterVolume.Exists()) masterVolume->SetValue(s.masterVolume);
    if (musicVolume.Exists()) musicVolume->SetValue(s.musicVolume);
    if (effectsVolume.Exists()) effectsVolume->SetValue(s.effectsVolume);
    if (fullscreen.Exists()) fullscreen->SetOn(s.fullscreen);
    if (vibration.Exists()) vibration->SetOn(s.vibration);
    if (showFrameRate.Exists()) showFrameRate->SetOn(s.showFrameRate);
}

void SettingsMenu::Reflect(FieldBinder& f) {
    UIPanel::Reflect(f);
    f("btn_Settings", btn_Settings);
    f("btn_Close", btn_Close);
    f("masterVolume", masterVolume);
    f("musicVolume", musicVolume);
    f("effectsVolume", effectsVolume);
    f("fullscreen", fullscreen);
    f("vibration", vibration);
    f("showFrameRate", showFrameRate);
}

}  // namespace mega
