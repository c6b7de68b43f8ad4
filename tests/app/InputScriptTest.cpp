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

// Feeds script text to the parser and then plays it against small scenes by calling RunDue with
// rising times. Parsing comes first and either fails with one message or leaves timed commands and
// perhaps a header. RunDue then acts on the commands whose time has come: clicks, typing and the
// stick act on the scene or the input state, view and check go to callbacks, and screenshots queue
// up until TakeShots fetches them.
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
        {"at 1 view 1280\n", "s.txt:1: expected 'view WIDTH HEIGHT' in whole pixels"},
        {"at 1 view 1280.5 720\n", "s.txt:1: expected 'view WIDTH HEIGHT' in whole pixels"},
        {"at 1 check\n", "s.txt:1: expected 'check DIGEST'"},
        {"at 1 erase\n", "s.txt:1: expected 'erase NAME'"},
        {"at 1 quit\nreplay format=1\n", "s.txt:2: the replay header must be the first line"},
        {"replay format=1 colour=red\n", "s.txt:1: unknown replay field 'colour'"},
        {"replay seed=3\n", "s.txt:1: the replay header has no format"},
        {"replay format=1 seed=minus\n", "s.txt:1: bad value in replay field 'seed=minus'"},
        // Times are plain decimal seconds within a day.
        {"at 0x10 quit\n", "s.txt:1: bad time '0x10' (expected seconds in plain decimal, from 0 to 86400)"},
        {"at 1e308 quit\n", "s.txt:1: bad time '1e308'"},
        {"at 90000 quit\n", "s.txt:1: bad time '90000'"},
        {"at inf quit\n", "s.txt:1: bad time 'inf'"},
        {"at 1 stick 0x1 0\n", "s.txt:1: expected 'stick X Y' with X and Y in [-1, 1]"},
        {"at 1 shot\n", "s.txt:1: expected 'shot FILE' or 'shot FILE on levelup, wreck or results'"},
        {"at 1 shot a.png on\n", "s.txt:1: expected 'shot FILE' or 'shot FILE on"},
        {"at 1 shot a.png on lunch\n", "s.txt:1: expected 'shot FILE' or 'shot FILE on"},
        {"at 1 shot a.png levelup\n", "s.txt:1: expected 'shot FILE' or 'shot FILE on"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, "s.txt", error)) << c.text;
        // Only the start of the message is compared, so an entry may stop early, as "bad time 'x'"
        // does before the explanation that the 0x10 case spells out in full.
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
    // The text to type runs to the end of the line, so the space in "Zoë B" belongs to it and does
    // not start another argument.
    ASSERT_TRUE(script.Parse("at 0.5 click btn_Play\nat 1 type inp_Name Zoë B\nat 1.5 stick 0 1\n"
                             "at 2 clear inp_Name\nat 3 quit\n",
                             "s.txt", error))
        << error;
    EXPECT_TRUE(script.RunDue(0.4, scene));
    EXPECT_EQ(clicks, 0);
    // One call catches up on everything since the last one, and a command due exactly now is
    // included: the click at 0.5 and the typing at 1 both run here.
    EXPECT_TRUE(script.RunDue(1.0, scene));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(field.text(), "Zoë B");
    // "Zoë B" is five characters but six bytes in UTF-8. Typing byte by byte would give a sixth
    // notification holding half of the ë.
    EXPECT_EQ(changes, (std::vector<std::string>{"Z", "Zo", "Zoë", "Zoë ", "Zoë B"}))
        << "one notification per character, never inside one";
    EXPECT_TRUE(script.RunDue(2.0, scene));
    EXPECT_EQ(Input::Joystick(), Vector2(0, 1));
    EXPECT_EQ(field.text(), "");
    EXPECT_FALSE(script.RunDue(3.0, scene)) << "quit ends the run";
    // The stick is static state that outlives the scene, so it is centred again for the tests that
    // follow.
    Input::SetJoystick({});
}

TEST(InputScriptTest, EraseViewAndCheckReachTheFieldAndTheRunner) {
    Scene scene;
    auto& field = scene.CreateGameObject("inp_Name").AddComponent<InputField>();
    field.SetText("Zoë");
    InputScript script;
    std::string error;
    // Two commands may share a time, since only going backwards is an error. They then run in the
    // order written.
    ASSERT_TRUE(script.Parse("at 1 erase inp_Name\nat 1 view 720 1280\nat 2 check 00ff\n", "s.txt", error)) << error;
    EXPECT_FALSE(script.header()) << "a plain script has no header";
    std::vector<std::string> heard;
    // The script does not resize or compare anything itself here: it hands the size and the digest
    // to whoever set these callbacks, which must be in place before the commands come due.
    script.onView = [&](int w, int h) { heard.push_back(std::to_string(w) + "x" + std::to_string(h)); };
    script.onCheck = [&](const std::string& digest) { heard.push_back(digest); };
    script.RunDue(2, scene);
    // The ë takes two bytes, and both must go. Removing one would leave broken UTF-8 in the field.
    EXPECT_EQ(field.text(), "Zo") << "one whole character erased";
    EXPECT_EQ(heard, (std::vector<std::string>{"720x1280", "00ff"}));
}

TEST(InputScriptTest, AReplayHeaderComesBeforeTheCommandsAfterAnyComments) {
    InputScript script;
    std::string error;
    // Spaces separate the header's fields, so the one inside the stage name is written as %20 and
    // decoded on reading.
    ASSERT_TRUE(script.Parse("# kept from a good match\nreplay format=1 seed=12 stage=Level%202 mode=solo\n"
                             "at 1 click btn_Play\n",
                             "s.txt", error))
        << error;
    ASSERT_TRUE(script.header());
    EXPECT_EQ(script.header()->seed, 12u);
    EXPECT_EQ(script.header()->stage, "Level 2");
    EXPECT_EQ(script.header()->mode, "solo");
    // The header is kept apart from the commands, so only the click is counted.
    EXPECT_EQ(script.commands().size(), 1u);
}

TEST(InputScriptTest, ShotsAreHandedOverWhenDueNotRun) {
    Scene scene;
    InputScript script;
    std::string error;
    // HasShots is already true after parsing, before any shot is due.
    ASSERT_TRUE(script.Parse("at 1 shot menu.png\nat 2 shot up.png on levelup\n", "s.txt", error)) << error;
    EXPECT_TRUE(script.HasShots());
    // At 1.5 only the first shot has come due. The second must stay out of the list until its own
    // time.
    script.RunDue(1.5, scene);
    auto shots = script.TakeShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].text, "menu.png");
    EXPECT_EQ(shots[0].target, "");
    EXPECT_TRUE(script.TakeShots().empty()) << "taken once";
    script.RunDue(2, scene);
    shots = script.TakeShots();
    ASSERT_EQ(shots.size(), 1u);
    // The script passes the moment's name on without waiting for it: the shot is handed over at 2
    // although no level-up has happened.
    EXPECT_EQ(shots[0].target, "levelup");
}

}  // namespace
}  // namespace mega
