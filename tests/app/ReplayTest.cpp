// Replays: the header keeps what a run started from and refuses what would play otherwise; the
// recorder writes every input so that the script reader brings it back in the same frame.
#include <gtest/gtest.h>

#include <cmath>

#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"
#include "app/ReplayHeader.hpp"
#include "app/ReplayRecorder.hpp"
#include "platform/core/Scene.hpp"
#include "platform/storage/PersistentStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/InputField.hpp"

namespace mega {
namespace {

// Follows a replay from both ends. A header is written to one line, parsed back, checked against
// the running build and data, and used to put saved data into another store. A recorder listens to
// buttons and fields, is told the stick and view before each step, and stamps what it writes with
// the time its clock callback gives. The last test joins the two by handing the recorder's text to
// the script parser.
PersistentStore::Entry Int(std::string key, int v) { return {std::move(key), true, v, ""}; }
PersistentStore::Entry Text(std::string key, std::string v) { return {std::move(key), false, 0, std::move(v)}; }

TEST(ReplayHeaderTest, AHeaderLineReadsBackAsItWasWithAnySavedText) {
    ReplayHeader h;
    h.game = "0.1.0";
    h.data = "00ff00ff00ff00ff";
    // The largest 64-bit value: a seed that passed through a double or a signed number on the way
    // would not come back the same.
    h.seed = 18446744073709551615ull;
    h.stage = "Level 2";
    h.mode = "battle";
    h.difficulty = "hard";
    h.power = 3;
    h.skin = "Brontaur_Lava";
    // The text holds what could break a line of key=value fields: spaces, an equals sign, a
    // percent sign, a tab and a letter outside ASCII.
    h.saves = {Int("SoloBest_Level 1", 1234), Text("LastName", "Zoë = 100% the best\tmonster"), Int("Brontaur_Lava", 1)};
    const std::string line = h.ToLine();
    EXPECT_EQ(line.find('\t'), std::string::npos);
    EXPECT_EQ(line.find("Zoë"), std::string::npos) << "one line of plain ASCII fields: " << line;

    ReplayHeader back;
    std::string error;
    // Parse takes only what follows the keyword, so the keyword is cut off first.
    ASSERT_TRUE(back.Parse(line.substr(std::string(ReplayHeader::kKeyword).size()), error)) << error;
    // Comparing the whole line also covers the fields not checked one by one below, such as the
    // difficulty, the skin and the saved numbers.
    EXPECT_EQ(back.ToLine(), line);
    EXPECT_EQ(back.seed, h.seed);
    EXPECT_EQ(back.stage, "Level 2");
    ASSERT_EQ(back.saves.size(), 3u);
    EXPECT_EQ(back.saves[0].key, "SoloBest_Level 1");
    EXPECT_EQ(back.saves[1].stringValue, "Zoë = 100% the best\tmonster");
}

TEST(ReplayHeaderTest, OnlyThisBuildOnTheSameDataPlaysAReplay) {
    ReplayHeader h;
    h.game = "0.1.0";
    h.data = "abc";
    // An empty refusal means the replay may be played.
    EXPECT_EQ(h.Refusal("0.1.0", "abc"), "");
    EXPECT_NE(h.Refusal("0.2.0", "abc").find("recorded by megastomp 0.1.0 and this is 0.2.0"), std::string::npos);
    EXPECT_NE(h.Refusal("0.1.0", "abd").find("other stage data"), std::string::npos);
    // Game and data still match here, so the format alone must cause the refusal.
    h.format = ReplayHeader::kFormat + 1;
    EXPECT_NE(h.Refusal("0.1.0", "abc").find("newer build"), std::string::npos);
    // A newer layout's fields are no error: the refusal says what is wrong.
    std::string error;
    EXPECT_TRUE(h.Parse(" format=9 zoom=4", error)) << error;
}

TEST(ReplayHeaderTest, ARunStartsFromTheSavedDataItCaptured) {
    auto store = PersistentStore::OpenInMemory();
    store->SetInt("TotalMoney", 700);
    store->SetInt("PowerLevel", 3);
    store->SetString("LastName", "Rex");
    const ReplayHeader h = ReplayHeader::Capture(5, "Level 1", *store);
    EXPECT_EQ(h.power, 3);
    EXPECT_EQ(h.growth, 1) << "nothing saved: the first level";
    EXPECT_EQ(h.skin, "Brontaur_D");

    auto elsewhere = PersistentStore::OpenInMemory();
    // One key the capture also holds and one it lacks: the first must be overwritten and the
    // second removed, so Restore replaces the saved data and does not merge into it.
    elsewhere->SetInt("TotalMoney", 99999);
    elsewhere->SetString("Brontaur_Lava", "stray");
    h.Restore(*elsewhere);
    EXPECT_EQ(elsewhere->GetInt("TotalMoney"), 700);
    EXPECT_EQ(elsewhere->GetString("LastName"), "Rex");
    EXPECT_FALSE(elsewhere->HasKey("Brontaur_Lava")) << "only what the run started from";
}

TEST(ReplayRecorderTest, RecordedTimesAndSticksComeDueInTheirOwnFrame) {
    double now = 0;
    // Steps of 7 land on many different fractions of a second over more than five minutes of play,
    // so rounding is tried both ways.
    for (int frame = 0; frame < 20000; frame += 7) {
        now = frame * static_cast<double>(HeadlessRunner::kFrameDelta);
        const double read = std::strtod(ReplayRecorder::FormatTime(now).c_str(), nullptr);
        // A time rounded up past its frame would come due one frame late.
        ASSERT_LE(read, now + 1e-9) << "frame " << frame;
        // A time rounded down to the frame before would come due early. At 60 frames a second,
        // frame 7 is at about 0.1167, so its text must read as more than 0.1.
        ASSERT_GT(read, now - HeadlessRunner::kFrameDelta + 1e-9) << "frame " << frame;
    }
    // The floats must come back exactly, not nearly: 0.99999994 is the float just below 1 and
    // would become 1 with too few digits.
    for (float v : {0.f, -1.f, 1.f, 0.7071068f, 1.f / 3.f, -0.000123456f, 0.99999994f}) {
        const std::string text = ReplayRecorder::FormatAxis(v);
        EXPECT_EQ(static_cast<float>(std::strtod(text.c_str(), nullptr)), v) << text;
    }
}

TEST(ReplayRecorderTest, EveryInputIsWrittenAsTheScriptReaderTakesIt) {
    Scene scene;
    auto& play = scene.CreateGameObject("btn_Play").AddComponent<Button>();
    auto& save = scene.CreateGameObject(ReplayRecorder::kUnrecordedButton).AddComponent<Button>();
    auto& name = scene.CreateGameObject("inp_Name").AddComponent<InputField>();
    double now = 0;
    ReplayHeader header;
    header.format = ReplayHeader::kFormat;
    ReplayRecorder recorder(header, [&] { return now; });

    recorder.BeforeStep({}, std::nullopt);  // nothing held, nothing to write
    name.Clear();
    // The two calls become one line, "type inp_Name Zoë", because they follow each other in the
    // same field at the same time.
    name.TypeCharacter("Z");
    name.TypeCharacter("oë");
    now = 0.5;
    name.Backspace();
    recorder.BeforeStep({0.5f, -1}, Vector2(720, 1280));
    now = 1;
    play.Click();
    save.Click();
    play.interactable = false;
    play.Click();  // refused: no click happened
    // Stick and view are the same as in the last step, so neither is written again.
    recorder.BeforeStep({0.5f, -1}, Vector2(720, 1280));
    recorder.MatchFinished("0123456789abcdef");
    now = 2;

    // Passing true ends the text with a quit at the clock's present time, here 2.
    const std::string text = recorder.Text(true);
    EXPECT_EQ(text.substr(text.find('\n') + 1),
              "at 0 clear inp_Name\nat 0 type inp_Name Zoë\nat 0.5 erase inp_Name\nat 0.5 view 720 1280\n"
              "at 0.5 stick 0.5 -1\nat 1 click btn_Play\nat 1 check 0123456789abcdef\nat 2 quit\n");
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(text, "recorded", error)) << error;
    EXPECT_TRUE(script.header());
}

}  // namespace
}  // namespace mega
