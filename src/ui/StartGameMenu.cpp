/*
 * Passes button presses and name edits on as events, and writes the numbers and names it is given
 * onto labels. It keeps no prices, money or modes of its own, so a label changes only when the
 * matching Update method is called. The multipliers take the longest path: FormatMultiplication
 * turns the float into decimal text, and RoundToTwoDecimals rounds that text digit by digit.
 */
#include "ui/StartGameMenu.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(StartGameMenu);

namespace {

// Lets the Update methods be called on a menu that lacks some of its labels.
void SetLabel(const Ref<Text>& label, std::string text) {
    if (label.Exists()) label->SetText(std::move(text));
}

std::string Capitals(std::string text) {
    // The cast to unsigned char is required: toupper is undefined for negative values, which a
    // plain char can hold for bytes above 127. The work goes byte by byte, so multi-byte letters
    // are not converted as whole characters.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Rounds a plain decimal ("-12.345") to two decimals, halves away from zero.
std::string RoundToTwoDecimals(const std::string& number) {
    // The sign is set aside so that rounding works on the magnitude; that is what takes halves
    // away from zero on both sides.
    const bool negative = !number.empty() && number[0] == '-';
    std::string digits = number.substr(negative ? 1 : 0);
    size_t point = digits.find('.');
    if (point == std::string::npos) {
        // A whole number gets its point here: "7" becomes "7." with point at 1, and the padding
        // below makes it "7.000".
        point = digits.size();
        digits += '.';
    }
    // Three zeros guarantee that a third decimal exists to be read, even when nothing follows the
    // point. "2.5" becomes "2.5000", its third decimal is 0, and the cut leaves "2.50".
    digits += "000";
    // Must be read before the resize, which cuts this digit off. Later digits cannot change the
    // outcome.
    const bool roundUp = digits[point + 3] >= '5';
    digits.resize(point + 3);
    if (roundUp) {
        // Adds one to the last kept digit and carries to the left past nines and the point. For
        // "9.995" the kept "9.99" turns into "0.00" from right to left, and a 1 goes in front:
        // "10.00". For "1.005" the carry stops at once with "1.01".
        size_t i = digits.size();
        while (i-- > 0) {
            if (digits[i] == '.') continue;
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
            // Reached only when the carry runs out of the leading digit. The loop ends right
            // after, because i is already 0.
            if (i == 0) digits.insert(digits.begin(), '1');
        }
    }
    if (digits.front() == '.') digits.insert(digits.begin(), '0');
    // Drops the minus from a value that rounds to nothing: "-0.004" shows as "0.00", not "-0.00".
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return (negative && !zero ? "-" : "") + digits;
}

}  // namespace

std::string StartGameMenu::FormatMultiplication(float value) {
    // The pattern "0.00": at least one integer digit, two decimals, halves rounded away from zero
    // on the digits the float stands for (its shortest exact form, so 1.005 shows as 1.01).
    // to_chars never looks at the locale; the comma swap keeps the point if that ever changes.
    char buffer[64];
    // The buffer fits any float in fixed notation: the largest has 39 integer digits and the
    // smallest need fewer than 50 characters, so the error code of to_chars is not consulted.
    std::string number;
    if (std::isfinite(value)) {
        // Fixed notation is needed because the rounding cannot read an exponent; the default form
        // would write 1e10 as "1e+10". A value of 1.5 comes out as "1.5" and ends as "x1.50".
        auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
        number = RoundToTwoDecimals(std::string(buffer, result.ptr));
    } else {
        // Infinity and NaN come out as words, to which the rounding would append ".00", so they
        // skip it.
        auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
        number.assign(buffer, result.ptr);
    }
    for (char& c : number)
        if (c == ',') c = '.';
    return "x" + number;
}

void StartGameMenu::Awake() {
    if (btn_Play.Exists()) btn_Play->onClick.Subscribe(this, &StartGameMenu::OnButtonPlayClick);
    if (btn_BuyPower.Exists()) btn_BuyPower->onClick.Subscribe(this, &StartGameMenu::OnButtonBuyPowerClick);
    if (btn_BuySpeed.Exists()) btn_BuySpeed->onClick.Subscribe(this, &StartGameMenu::OnButtonBuySpeedClick);
    if (btn_BuyGrowth.Exists()) btn_BuyGrowth->onClick.Subscribe(this, &StartGameMenu::OnButtonBuyGrowthClick);
    // A name put into the field before this subscription does not reach NameChanged.
    if (inp_Name.Exists()) inp_Name->onValueChanged.Subscribe(this, &StartGameMenu::OnInputNameValueChange);
    if (btn_Skins.Exists()) btn_Skins->onClick.Subscribe(this, &StartGameMenu::OnButtonSkinsClick);
    if (btn_Mode.Exists()) btn_Mode->onClick.Subscribe(this, &StartGameMenu::OnButtonModeClick);
    if (btn_Difficulty.Exists()) btn_Difficulty->onClick.Subscribe(this, &StartGameMenu::OnButtonDifficultyClick);
}

void StartGameMenu::OnDestroy() {
    if (btn_Play.Exists()) btn_Play->onClick.Clear();
    if (btn_BuyPower.Exists()) btn_BuyPower->onClick.Clear();
    if (btn_BuySpeed.Exists()) btn_BuySpeed->onClick.Clear();
    if (btn_BuyGrowth.Exists()) btn_BuyGrowth->onClick.Clear();
    if (inp_Name.Exists()) inp_Name->onValueChanged.Clear();
    if (btn_Mode.Exists()) btn_Mode->onClick.Clear();
    if (btn_Difficulty.Exists()) btn_Difficulty->onClick.Clear();
}

void StartGameMenu::UpdateMoney(int newMoneyCount) { SetLabel(txt_Money, std::to_string(newMoneyCount)); }
void StartGameMenu::UpdatePowerPrice(int price) { SetLabel(txt_PowerPrice, std::to_string(price)); }
void StartGameMenu::UpdateSpeedPrice(int price) { SetLabel(txt_SpeedPrice, std::to_string(price)); }
void StartGameMenu::UpdateGrowthPrice(int price) { SetLabel(txt_GrowthPrice, std::to_string(price)); }

void StartGameMenu::UpdatePowerMultiplicationValue(float multiplicationValue) {
    SetLabel(txt_PowerMultiplicationValue, FormatMultiplication(multiplicationValue));
}
void StartGameMenu::UpdateSpeedMultiplicationValue(float multiplicationValue) {
    SetLabel(txt_SpeedMultiplicationValue, FormatMultiplication(multiplicationValue));
}
void StartGameMenu::UpdateGrowthMultiplicationValue(float multiplicationValue) {
    SetLabel(txt_GrowthMultiplicationValue, FormatMultiplication(multiplicationValue));
}

// Capitals works on its own copy, so the caller's string keeps its case.
void StartGameMenu::UpdateModeValue(const std::string& mode) { SetLabel(txt_ModeValue, Capitals(mode)); }
void StartGameMenu::UpdateDifficultyValue(const std::string& difficulty) {
    SetLabel(txt_DifficultyValue, Capitals(difficulty));
}

void StartGameMenu::UpdateDefauldInputnameValue(std::string name) {
    if (inp_Name.Exists()) inp_Name->SetText(name);
}

void StartGameMenu::OnButtonPlayClick() {
    if (ButtonPlayClicked.HasSubscribers()) ButtonPlayClicked.Invoke();
}
void StartGameMenu::OnButtonSkinsClick() {
    if (ButtonSkinsClicked.HasSubscribers()) ButtonSkinsClicked.Invoke();
}
void StartGameMenu::OnButtonBuyPowerClick() {
    if (ButtonBuyPowerClicked.HasSubscribers()) ButtonBuyPowerClicked.Invoke();
}
void StartGameMenu::OnButtonBuySpeedClick() {
    if (ButtonBuySpeedClicked.HasSubscribers()) ButtonBuySpeedClicked.Invoke();
}
void StartGameMenu::OnButtonBuyGrowthClick() {
    if (ButtonBuyGrowthClicked.HasSubscribers()) ButtonBuyGrowthClicked.Invoke();
}
// Forwards the text as it arrives, without trimming it or checking its length.
void StartGameMenu::OnInputNameValueChange(std::string newName) {
    if (NameChanged.HasSubscribers()) NameChanged.Invoke(newName);
}
void StartGameMenu::OnButtonModeClick() {
    if (ButtonModeClicked.HasSubscribers()) ButtonModeClicked.Invoke();
}
void StartGameMenu::OnButtonDifficultyClick() {
    if (ButtonDifficultyClicked.HasSubscribers()) ButtonDifficultyClicked.Invoke();
}

void StartGameMenu::Reflect(FieldBinder& f) {
    // The base call binds canvas, on which IsShown, Show and Hide depend.
    UIPanel::Reflect(f);
    f("btn_Play", btn_Play);
    f("btn_Skins", btn_Skins);
    f("inp_Name", inp_Name);
    f("btn_BuyPower", btn_BuyPower);
    f("txt_PowerMultiplicationValue", txt_PowerMultiplicationValue);
    f("txt_PowerPrice", txt_PowerPrice);
    f("btn_BuySpeed", btn_BuySpeed);
    f("txt_SpeedMultiplicationValue", txt_SpeedMultiplicationValue);
    f("txt_SpeedPrice", txt_SpeedPrice);
    f("btn_BuyGrowth", btn_BuyGrowth);
    f("txt_GrowthMultiplicationValue", txt_GrowthMultiplicationValue);
    f("txt_GrowthPrice", txt_GrowthPrice);
    f("txt_Money", txt_Money);
    f("btn_Mode", btn_Mode);
    f("txt_ModeValue", txt_ModeValue);
    f("btn_Difficulty", btn_Difficulty);
    f("txt_DifficultyValue", txt_DifficultyValue);
}

}  // namespace mega
