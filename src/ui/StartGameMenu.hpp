#pragma once
// The menu before a match: Play, Skins, the player's name, the money, the three upgrade offers,
// and beside Play the mode switch and the difficulty choice. It only turns presses into events
// and shows what it is given.
#include <string>

#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"
#include "ui/UIPanel.hpp"

namespace mega {

class StartGameMenu : public UIPanel {
public:
    Event<std::string> NameChanged;
    Event<> ButtonPlayClicked;
    Event<> ButtonSkinsClicked;
    Event<> ButtonBuyPowerClicked;
    Event<> ButtonBuySpeedClicked;
    Event<> ButtonBuyGrowthClicked;
    Event<> ButtonModeClicked;
    Event<> ButtonDifficultyClicked;

    Ref<Button> btn_Play;
    Ref<Button> btn_Skins;
    Ref<InputField> inp_Name;
    Ref<Button> btn_BuyPower;
    Ref<Text> txt_PowerMultiplicationValue;
    Ref<Text> txt_PowerPrice;
    Ref<Button> btn_BuySpeed;
    Ref<Text> txt_SpeedMultiplicationValue;
    Ref<Text> txt_SpeedPrice;
    Ref<Button> btn_BuyGrowth;
    Ref<Text> txt_GrowthMultiplicationValue;
    Ref<Text> txt_GrowthPrice;
    Ref<Text> txt_Money;
    Ref<Button> btn_Mode;
    Ref<Text> txt_ModeValue;
    Ref<Button> btn_Difficulty;
    Ref<Text> txt_DifficultyValue;

    void UpdateMoney(int newMoneyCount);
    void UpdatePowerPrice(int price);
    void UpdateSpeedPrice(int price);
    void UpdateGrowthPrice(int price);
    void UpdatePowerMultiplicationValue(float multiplicationValue);
    void UpdateSpeedMultiplicationValue(float multiplicationValue);
    void UpdateGrowthMultiplicationValue(float multiplicationValue);
    // The name of the mode or difficulty in effect, in capitals.
    void UpdateModeValue(const std::string& mode);
    void UpdateDifficultyValue(const std::string& difficulty);
    // Puts the name into the field; a different name raises NameChanged through the field.
    void UpdateDefauldInputnameValue(std::string name);

    void OnButtonPlayClick();
    void OnButtonSkinsClick();
    void OnButtonBuyPowerClick();
    void OnButtonBuySpeedClick();
    void OnButtonBuyGrowthClick();
    void OnInputNameValueChange(std::string newName);
    void OnButtonModeClick();
    void OnButtonDifficultyClick();

    // "x" and the value with two decimals, a point as separator whatever the locale.
    static std::string FormatMultiplication(float value);

    void Awake() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
