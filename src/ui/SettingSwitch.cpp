/*
 * Keeps one boolean and shows it on the label and the switch image through SetOn. A click stores
 * and shows the opposite state before raising Switched, while a direct SetOn stays silent, so an
 * owner can refresh the row without hearing back.
 */
#include "ui/SettingSwitch.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(SettingSwitch);

void SettingSwitch::Awake() {
    if (btn_Switch.Exists()) btn_Switch->onClick.Subscribe(this, &SettingSwitch::OnButtonSwitchClick);
    // Paints the starting state before anyone else calls SetOn.
    SetOn(on_);
}

void SettingSwitch::OnDestroy() {
    if (btn_Switch.Exists()) btn_Switch->onClick.Unsubscribe(this, &SettingSwitch::OnButtonSwitchClick);
}

void SettingSwitch::SetOn(bool on) {
    on_ = on;
    if (txt_State.Exists()) txt_State->SetText(on ? "ON" : "OFF");
    if (img_Switch.Exists()) img_Switch->color = on ? onColor : offColor;
}

void SettingSwitch::OnButtonSwitchClick() {
    SetOn(!on_);
    Switched.Invoke(on_);
}

void SettingSwitch::Reflect(FieldBinder& f) {
    f("btn_Switch", btn_Switch);
    f("txt_State", txt_State);
    f("img_Switch", img_Switch);
    f("onColor", onColor);
    f("offColor", offColor);
}

}  // namespace mega
