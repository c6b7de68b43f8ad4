/*
 * Keeps one percentage and shows it on the label and the bar through SetValue, the one method that
 * writes value_. A button press goes through Step, which raises ValueChanged only after SetValue
 * has stored the number, so a listener reading value() gets the new one.
 */
#include "ui/SettingSlider.hpp"

#include <algorithm>
#include <string>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(SettingSlider);

void SettingSlider::Awake() {
    if (btn_Down.Exists()) btn_Down->onClick.Subscribe(this, &SettingSlider::OnButtonDownClick);
    if (btn_Up.Exists()) btn_Up->onClick.Subscribe(this, &SettingSlider::OnButtonUpClick);
    SetValue(value_);
}

void SettingSlider::OnDestroy() {
    if (btn_Down.Exists()) btn_Down->onClick.Unsubscribe(this, &SettingSlider::OnButtonDownClick);
    if (btn_Up.Exists()) btn_Up->onClick.Unsubscribe(this, &SettingSlider::OnButtonUpClick);
}

void SettingSlider::SetValue(int value) {
    value_ = std::clamp(value, 0, kMax);
    if (txt_Value.Exists()) txt_Value->SetText(std::to_string(value_) + "%");
    // The cast comes before the division: in integers every level below 100 would give an empty
    // bar.
    if (img_Level.Exists()) img_Level->SetFillAmount(static_cast<float>(value_) / kMax);
}

// Rounds down before a step up and up before a step down, so 47 goes to 50 or to 40, not to 60 or
// 30.
void SettingSlider::Step(int by) {
    // Back onto the ten-step grid first, should a saved value sit between two steps.
    int next = std::clamp((value_ + (by > 0 ? 0 : kStep - 1)) / kStep * kStep + by, 0, kMax);
    // At either end the clamp gives the old value back, and such a press raises no event.
    if (next == value_) return;
    SetValue(next);
    ValueChanged.Invoke(value_);
}

void SettingSlider::OnButtonDownClick() { Step(-kStep); }
void SettingSlider::OnButtonUpClick() { Step(kStep); }

void SettingSlider::Reflect(FieldBinder& f) {
    f("btn_Down", btn_Down);
    f("btn_Up", btn_Up);
    f("txt_Value", txt_Value);
    f("img_Level", img_Level);
}

}  // namespace mega
