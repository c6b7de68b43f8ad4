#pragma once
// One volume row of the settings panel: a down and an up button step the value (a percent) by
// ten, the label shows it and the bar fills with it. A press raises ValueChanged with the new
// value; SetValue only shows a value.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace mega {

class SettingSlider : public Component {
public:
    static constexpr int kStep = 10;
    static constexpr int kMax = 100;

    Event<int> ValueChanged;

    Ref<Button> btn_Down;
    Ref<Button> btn_Up;
    Ref<Text> txt_Value;
    Ref<Image> img_Level;

    int value() const { return value_; }
    void SetValue(int value);

    void OnButtonDownClick();
    void OnButtonUpClick();

    void Awake() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

private:
    void Step(int by);

    int value_ = kMax;
};

}  // namespace mega
