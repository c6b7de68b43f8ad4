// Input scripts: parsing, line-numbered errors, and what each command does to a stage.
#include <gtest/gtest.h>

#include "app/InputScript.hpp"
#include "platform/core/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/window/Input.hpp"

namespace mega {
namespace {

TEST(InputScriptTest, BadLinesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"at 1 click btn_Play\nat x click b\n", "s.txt:2: bad time 'x'"},
        {"# comment\n\nwhen 1 click b\n", "s.txt:3: expected 'at TIME COMMAND ...'"},
        {"at 1 jump\n", "s.txt:1: unknown command 'jump'"},
        {"at 1 stick 2 0\n", "s.txt:1: expected 'stick X Y' with X and Y in [-1, 1]"},
        {"at 1 click\n", "s.txt:1: expected 'click NAME'"},
        {"at 1 type inp_Name\n", "s.txt:1: expected 'type NAME TEXT'"},
        {"at 5 quit\nat 4 quit\n", "s.txt:2: times must not go backwards"},
        {"at 1 quit now\n", "s.txt:1: expected 'quit' alone"},
        {"at 1 shot\n", "s.txt:1: expected 'shot FILE' or 'shot FILE on levelup, wreck or results'"},
        {"at 1 shot a.png on\n", "s.txt:1: expected 'shot FILE' or 'shot FILE on"},
        {"at 1 shot a.png on lunch\n", "s.txt:1: expected 'shot FILE' or 'shot FILE on"},
        {"at 1 shot a.png levelup\n", "s.txt:1: expected 'shot FILE' or 'shot FILE on"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, "s.txt", error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(InputScriptTest, CommandsRunWhenDue) {
    Scene scene;
    auto& canvasObject = scene.CreateGameObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto& buttonObject = scene.CreateGameObject("btn_Play", &canvasObject);
    auto& button = buttonObject.AddComponent<Button>();
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });
    auto& fieldObject = scene.CreateGameObject("inp_Name", &canvasObject);
    auto& field = fieldObject.AddComponent<InputField>();
    std::vector<std::string> changes;
    field.onValueChanged.Subscribe([&](std::string s) { changes.push_back(s); });

    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("at 0.5 click btn_Play\nat 1 type inp_Name Zoë B\nat 1.5 stick 0 1\n"
                             "at 2 clear inp_Name\nat 3 quit\n",
                             "s.txt", error))
        << error;
    EXPECT_TRUE(script.RunDue(0.4, scene));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(script.RunDue(1.0, scene));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(field.text(), "Zoë B");
    EXPECT_EQ(changes, (std::vector<std::string>{"Z", "Zo", "Zoë", "Zoë ", "Zoë B"}))
        << "one notification per character, never inside one";
    EXPECT_TRUE(script.RunDue(2.0, scene));
    EXPECT_EQ(Input::Joystick(), Vector2(0, 1));
    EXPECT_EQ(field.text(), "");
    EXPECT_FALSE(script.RunDue(3.0, scene)) << "quit ends the run";
    Input::SetJoystick({});
}

TEST(InputScriptTest, ShotsAreHandedOverWhenDueNotRun) {
    Scene scene;
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("at 1 shot menu.png\nat 2 shot up.png on levelup\n", "s.txt", error)) << error;
    EXPECT_TRUE(script.HasShots());
    script.RunDue(1.5, scene);
    auto shots = script.TakeShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].text, "menu.png");
    EXPECT_EQ(shots[0].target, "");
    EXPECT_TRUE(script.TakeShots().empty()) << "taken once";
    script.RunDue(2, scene);
    shots = script.TakeShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].target, "levelup");
}

}  // namespace
}  // namespace mega
