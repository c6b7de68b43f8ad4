// A volume row: steps of ten, ends that hold, a value saved off the grid brought back onto it.
#include "ui/SettingSlider.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Scene.hpp"

namespace mega {
namespace {

// Values between the steps go to the next multiple of ten in the direction pressed: 85 becomes 80
// or 90, not 75 or 95, and 5 goes down to 0.
TEST(SettingSliderTest, StepsByTenWithinZeroAndAHundred) {
    struct Case {
        int start;
        bool up;
        int expected;
        bool raised;
    };
    const std::vector<Case> cases = {
        {80, false, 70, true}, {80, true, 90, true}, {100, true, 100, false}, {0, false, 0, false},
        {85, false, 80, true}, {85, true, 90, true}, {5, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.up ? " up" : " down"));
        Scene scene;
        auto& slider = scene.CreateGameObject("row").AddComponent<SettingSlider>();
        slider.txt_Value = RefTo(&scene.CreateGameObject("value").AddComponent<Text>());
        slider.img_Level = RefTo(&scene.CreateGameObject("level").AddComponent<Image>());
        // Set before subscribing, so the list holds only what the button press raises.
        slider.SetValue(c.start);
        std::vector<int> raised;
        slider.ValueChanged.Subscribe([&raised](int v) { raised.push_back(v); });
        if (c.up) slider.OnButtonUpClick();
        else slider.OnButtonDownClick();
        EXPECT_EQ(slider.value(), c.expected);
        // At 0 and 100 a press outward leaves the value alone and raises nothing; any other press
        // raises the new value exactly once.
        EXPECT_EQ(raised, c.raised ? std::vector<int>{c.expected} : std::vector<int>{});
        EXPECT_EQ(slider.txt_Value->text, std::to_string(c.expected) + "%");
        // The bar is the value as a fraction of 100, so 70 fills 0.7.
        EXPECT_FLOAT_EQ(slider.img_Level->fillAmount(), static_cast<float>(c.expected) / 100.f);
    }
}

}  // namespace
}  // namespace mega
