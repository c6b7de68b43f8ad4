#pragma once
// One on/off row of the settings panel: pressing the switch flips it and raises Switched with
// the new state; the label reads "ON" or "OFF" and the switch takes the colour of its state.
// SetOn only shows a state.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace mega {

class SettingSwitch : public Component {
public:
    Event<bool> Switched;

    Ref<Button> btn_Switch;
    Ref<Text> txt_State;
    Ref<Image> img_Switch;
    Color onColor{0.2f, 0.75f, 0.3f, 1};
    Color offColor{0.35f, 0.36f, 0.42f, 1};

    bool isOn() const { return on_; }
    void SetOn(bool on);

    void OnButtonSwitchClick();

    void Awake() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

private:
    bool on_ = false;
};

}  // namespace mega
