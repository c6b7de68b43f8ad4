// Panels: show/hide hooks, the HUD texts, the results board and the start menu.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <string>
#include <vector>

#include "match/PlayerResultInfo.hpp"
#include "platform/core/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"
#include "ui/GameMenu.hpp"
#include "ui/GameResultMenu.hpp"
#include "ui/LeaderBoard.hpp"
#include "ui/LeaderBoardRow.hpp"
#include "ui/StartGameMenu.hpp"

namespace mega {
namespace {

// Puts one new component on a new object of its own and returns a reference to it, ready to be
// assigned to a panel's field. The scene owns the object, so the reference is of use only while
// the scene lives.
template <class T>
Ref<T> Make(Scene& scene, const std::string& name, GameObject* parent = nullptr) {
    return RefTo(&scene.CreateGameObject(name, parent).AddComponent<T>());
}

// Records, when the input group goes off or on, whether the HUD's canvas was still enabled.
struct CanvasWitness : Component {
    Canvas* canvas = nullptr;
    std::vector<std::string> log;
    void OnEnable() override { Note("on"); }
    void OnDisable() override { Note("off"); }
    void Note(const std::string& what) {
        // Nothing is logged until the fixture has set canvas, so an OnEnable that comes while the
        // component is being attached leaves no entry in the log.
        if (canvas) log.push_back(what + ", canvas " + (canvas->enabled() ? "on" : "off"));
    }
};

// Counts hook calls rather than changes of state, which lets a test tell a repeated Show from one
// that was ignored.
struct CountingPanel : UIPanel {
    int shows = 0, hides = 0;
    void OnShow() override { ++shows; }
    void OnHide() override { ++hides; }
};

// A HUD wired by hand with the timer, experience and input parts. The boxes for the timer and the
// monsters left are added by the one test that switches between them.
class GameMenuTest : public ::testing::Test {
protected:
    GameMenuTest() {
        menu.canvas = RefTo(&root.AddComponent<Canvas>());
        menu.grp_Input = RefTo(&input);
        menu.txt_TimerValue = Make<Text>(scene, "timer", &root);
        menu.txt_ExperienceValue = Make<Text>(scene, "experience", &root);
        menu.img_ExperienceProgress = Make<Image>(scene, "progress", &root);
        // The witness sits on the input group but watches the canvas of the root, so each of its
        // entries pairs a switch of the group with the state of the canvas at that moment.
        witness.canvas = menu.canvas.get();
    }
    // The members below are initialised in the order they are declared, and each needs an earlier
    // one: root needs scene, input needs root, witness needs input. All of them exist before the
    // constructor body fills in the menu's fields.
    Scene scene;
    GameObject& root = scene.CreateGameObject("hud");
    GameObject& input = scene.CreateGameObject("input", &root);
    CanvasWitness& witness = input.AddComponent<CanvasWitness>();
    GameMenu& menu = root.AddComponent<GameMenu>();
};

// Any started second counts as a whole one: 125.2 becomes 126, which is 2 minutes and 6 seconds. A
// negative time shows as zero, and 3599.2 becomes 60 minutes because there is no hours field.
TEST_F(GameMenuTest, TimerShowsMinutesAndSecondsRoundedUp) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{60, "01:00"}, {59.5f, "01:00"}, {59, "00:59"},   {0.3f, "00:01"}, {125.2f, "02:06"},
                 {0, "00:00"},  {-0.5f, "00:00"}, {9.5f, "00:10"}, {600, "10:00"},  {3599.2f, "60:00"}};
    for (const Case& c : cases) {
        menu.UpdateTimerValue(c.seconds);
        EXPECT_EQ(menu.txt_TimerValue->text, c.text) << c.seconds;
    }
}

TEST_F(GameMenuTest, ExperienceRoundsHalvesToEvenAndMaxIsOverwrittenLater) {
    // The text is rounded but the bar is not: 12.5 / 40 is 0.3125, while the rounded 12 would give
    // 0.3. The next case, 13.5, goes up to 14 because 14 is the even neighbour.
    menu.UpdateExperienceValue(12.5f, 40);
    EXPECT_EQ(menu.txt_ExperienceValue->text, "12");
    EXPECT_FLOAT_EQ(menu.img_ExperienceProgress->fillAmount(), 0.3125f);
    menu.UpdateExperienceValue(13.5f, 40);
    EXPECT_EQ(menu.txt_ExperienceValue->text, "14");

    menu.LevelIsMax();
    EXPECT_EQ(menu.txt_ExperienceValue->text, "MAX");
    EXPECT_FLOAT_EQ(menu.img_ExperienceProgress->fillAmount(), 1);

    // Being at the maximum is not remembered by the menu. The next update replaces both the word
    // and the full bar, here with 3 / 60 = 0.05.
    menu.UpdateExperienceValue(3, 60);
    EXPECT_EQ(menu.txt_ExperienceValue->text, "3");
    EXPECT_FLOAT_EQ(menu.img_ExperienceProgress->fillAmount(), 0.05f);
}

TEST_F(GameMenuTest, ABattleShowsTheMonstersLeftInsteadOfTheTimer) {
    GameObject& timer = scene.CreateGameObject("timerBox", &root);
    GameObject& left = scene.CreateGameObject("leftBox", &root);
    menu.grp_Timer = RefTo(&timer);
    menu.grp_MonstersLeft = RefTo(&left);
    menu.txt_MonstersLeft = Make<Text>(scene, "left", &left);
    // The two boxes swap: one call turns one on and the other off, and the reverse call below must
    // restore both.
    menu.ShowTimer(false);
    EXPECT_FALSE(timer.activeSelf());
    EXPECT_TRUE(left.activeSelf());
    menu.UpdateMonstersLeft(4);
    EXPECT_EQ(menu.txt_MonstersLeft->text, "4 LEFT");
    menu.ShowTimer(true);
    EXPECT_TRUE(timer.activeSelf());
    EXPECT_FALSE(left.activeSelf());
}

TEST_F(GameMenuTest, InputGroupSwitchesBeforeTheCanvas) {
    menu.Hide();
    EXPECT_FALSE(input.activeSelf());
    EXPECT_FALSE(menu.canvas->enabled());
    menu.Show();
    EXPECT_TRUE(input.activeSelf());
    EXPECT_TRUE(menu.IsShown());
    // The group goes off while the canvas is still on, and comes back on while the canvas is still
    // off, so it is switched first in both directions. Checking only the final states above would
    // not show this order.
    EXPECT_EQ(witness.log, (std::vector<std::string>{"off, canvas on", "on, canvas off"}));
}

TEST(UIPanelTest, ShowAndHideRunTheirHookEveryTime) {
    Scene scene;
    auto& object = scene.CreateGameObject("panel");
    auto& panel = object.AddComponent<CountingPanel>();
    panel.canvas = RefTo(&object.AddComponent<Canvas>());
    panel.Show();
    // The panel is already shown here, yet OnShow runs again. A panel's hook therefore has to cope
    // with being called twice in a row.
    panel.Show();
    EXPECT_EQ(panel.shows, 2);
    EXPECT_TRUE(panel.IsShown());
    panel.Hide();
    panel.Hide();
    EXPECT_EQ(panel.hides, 2);
    EXPECT_FALSE(panel.canvas->enabled());
}

// A results screen with all its parts, built between BeginLoad and EndLoad. The tests call the
// menu's setters and read back the texts, colours and pictures.
class GameResultMenuTest : public ::testing::Test {
protected:
    GameResultMenuTest() {
        scene.BeginLoad();  // fields are set before Awake, as a stage load does
        auto& root = scene.CreateGameObject("results");
        menu = &root.AddComponent<GameResultMenu>();
        menu->canvas = RefTo(&root.AddComponent<Canvas>());
        menu->leaderBoard = Make<LeaderBoard>(scene, "board", &root);
        // The slots are listed from first to last place, and rows is filled in the same order, so
        // rows[0] is leader1st and rows[3] is leader4th. The tests rely on this when they look up
        // a place by index.
        Ref<LeaderBoardRow>* slots[] = {&menu->leaderBoard->leader1st, &menu->leaderBoard->leader2nd,
                                        &menu->leaderBoard->leader3rd, &menu->leaderBoard->leader4th,
                                        &menu->leaderBoard->leader5th, &menu->leaderBoard->leader6th};
        for (auto* slot : slots) {
            *slot = Make<LeaderBoardRow>(scene, "row", &root);
            auto& row = **slot;
            row.txt_playerName = Make<Text>(scene, "name", &row.gameObject());
            row.txt_experience = Make<Text>(scene, "xp", &row.gameObject());
            row.leftBackground = Make<Image>(scene, "left", &row.gameObject());
            row.rightBackground = Make<Image>(scene, "right", &row.gameObject());
            row.txt_note = Make<Text>(scene, "note", &row.gameObject());
            rows.push_back(&row);
        }
        menu->grp_Solo = RefTo(&scene.CreateGameObject("solo", &root));
        // The group starts off, so the solo test sees it active only if SetSoloScore turned it on.
        menu->grp_Solo->SetActive(false);
        menu->txt_Score = Make<Text>(scene, "score", menu->grp_Solo.get());
        menu->txt_Best = Make<Text>(scene, "best", menu->grp_Solo.get());
        menu->grp_NewBest = RefTo(&scene.CreateGameObject("newBest", menu->grp_Solo.get()));
        menu->btn_SaveReplay = Make<Button>(scene, "replay", &root);
        menu->txt_SaveReplay = Make<Text>(scene, "replayLabel", &menu->btn_SaveReplay->gameObject());
        menu->txt_Reward = Make<Text>(scene, "reward", &root);
        menu->txt_TotalMoney = Make<Text>(scene, "total", &root);
        menu->btn_Next = Make<Button>(scene, "next", &root);
        menu->img_Win = Make<Image>(scene, "win", &root);
        menu->img_Lose = Make<Image>(scene, "lose", &root);
        scene.EndLoad();
    }
    // Joins the rows as "name:experience " from first to sixth place. The space after the last row
    // is part of the result, so expected strings end with one too.
    std::string Board() const {
        std::string out;
        for (auto* row : rows) out += row->txt_playerName->text + ":" + row->txt_experience->text + " ";
        return out;
    }
    Scene scene;
    GameResultMenu* menu = nullptr;
    std::vector<LeaderBoardRow*> rows;
};

TEST_F(GameResultMenuTest, SevenRowsAreSortedAndTheLowestIsLeftOut) {
    std::vector<PlayerResultInfo> results{{"You", 120, true}, {"Rex", 300, false}, {"Gor", 10, false},
                                          {"Ank", 90, false}, {"Tri", 500, false}, {"Ste", 45, false},
                                          {"Dip", 200, false}};
    // Seven players meet six rows: Gor, with 10, sorts to the end and gets none. The caller's own
    // vector is reordered, so its old indices no longer fit after the call.
    menu->SetPlayers(results);
    EXPECT_EQ(Board(), "Tri:500 Rex:300 Dip:200 You:120 Ank:90 Ste:45 ");
    EXPECT_EQ(results.back().Name, "Gor") << "the array is sorted in place";
    // You comes fourth with 120, so the losing picture shows and the player's colour is on
    // rows[3]. Other rows are black, as rows[0] shows.
    EXPECT_FALSE(menu->img_Win->enabled());
    EXPECT_TRUE(menu->img_Lose->enabled());
    EXPECT_EQ(rows[3]->leftBackground->color, LeaderBoardRow::kPlayerColor);
    EXPECT_EQ(rows[3]->rightBackground->color, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(rows[0]->leftBackground->color, Color::black());
}

TEST_F(GameResultMenuTest, APlayerTiedForFirstStaysFirstAndWins) {
    std::vector<PlayerResultInfo> results{{"You", 99, true}, {"Rex", 99, false}, {"Gor", 5, false},
                                          {"Ank", 99, false}, {"Tri", 0, false}, {"Ste", 7, false}};
    // Turned on beforehand so that the check below proves that a win switches the losing picture
    // off, not merely that it was never on.
    menu->img_Lose->SetEnabled(true);
    menu->SetPlayers(results);
    // The three players with 99 keep the order they came in: You, Rex, Ank. A sort that is not
    // stable could put another of them first and turn the win into a loss.
    EXPECT_EQ(Board(), "You:99 Rex:99 Ank:99 Ste:7 Gor:5 Tri:0 ");
    EXPECT_TRUE(menu->img_Win->enabled());
    EXPECT_FALSE(menu->img_Lose->enabled());
    EXPECT_EQ(rows[0]->leftBackground->color, LeaderBoardRow::kPlayerColor);
    EXPECT_EQ(rows[1]->leftBackground->color, Color::black());
}

TEST_F(GameResultMenuTest, FewerThanSixRowsChangeNothingButRewardAndTotalStillShow) {
    std::vector<PlayerResultInfo> first{{"You", 1, true}, {"A", 2, false}, {"B", 3, false},
                                        {"C", 4, false},  {"D", 5, false}, {"E", 6, false}};
    // You has the fewest points here, so this full board leaves the losing picture on for the
    // check further down.
    menu->SetPlayers(first);
    const std::string before = Board();
    std::vector<PlayerResultInfo> few{{"You", 900, true}, {"A", 1, false}, {"B", 1, false}};
    // With 900 points You would lead, yet three entries are too few to fill the board, so neither
    // the rows nor the picture change.
    menu->SetPlayers(few);
    EXPECT_EQ(Board(), before);
    EXPECT_EQ(few.front().Name, "You");
    EXPECT_TRUE(menu->img_Lose->enabled()) << "the picture of the last full board stays";

    // Reward and total have their own setters and need no valid board. A negative total is written
    // with its minus sign.
    menu->SetReward(1234);
    menu->SetTotalMoney(-5);
    EXPECT_EQ(menu->txt_Reward->text, "1234");
    EXPECT_EQ(menu->txt_TotalMoney->text, "-5");
}

TEST_F(GameResultMenuTest, ABattleBoardKeepsItsOrderAndNotesWhenEachWasEaten) {
    const std::vector<PlayerResultInfo> ranked{{"You", 100, true}, {"Rex", 900, false}, {"Gor", 50, false},
                                               {"Ank", 10, false}, {"Tri", 0, false},   {"Ste", 700, false}};
    // You wins with 100 against Rex's 900 because the place in the list decides, not the
    // experience. There are three notes for six rows, so from rows[3] on the note text must come
    // out empty.
    menu->SetBattlePlayers(ranked, {"standing", "5th out, 00:41", "4th out, 00:30"});
    EXPECT_EQ(Board(), "You:100 Rex:900 Gor:50 Ank:10 Tri:0 Ste:700 ") << "as ranked, not by experience";
    EXPECT_TRUE(menu->img_Win->enabled());
    EXPECT_EQ(rows[1]->txt_note->text, "5th out, 00:41");
    EXPECT_EQ(rows[3]->txt_note->text, "") << "rows without a note are cleared";
}

TEST_F(GameResultMenuTest, SoloShowsTheScoreAndTheBestInsteadOfTheBoard) {
    // The score beats the old best in both passes, yet the badge follows the flag alone: the menu
    // does not compare the two numbers itself. The second pass also checks that the badge can come
    // back on after being off.
    for (bool isNewBest : {false, true}) {
        menu->SetSoloScore(1234, 900, isNewBest);
        EXPECT_FALSE(menu->leaderBoard->gameObject().activeSelf());
        EXPECT_FALSE(menu->img_Win->enabled());
        EXPECT_FALSE(menu->img_Lose->enabled());
        EXPECT_TRUE(menu->grp_Solo->activeSelf());
        EXPECT_EQ(menu->txt_Score->text, "1234");
        EXPECT_EQ(menu->txt_Best->text, "BEST 900");
        EXPECT_EQ(menu->grp_NewBest->activeSelf(), isNewBest);
    }
}

TEST_F(GameResultMenuTest, TheReplayButtonAsksOnceAndThenSaysHowItWent) {
    int asked = 0;
    menu->ButtonSaveReplayClicked.Subscribe([&] { ++asked; });
    EXPECT_TRUE(menu->btn_SaveReplay->Click());
    menu->ShowReplaySaved("SAVED");
    // Click returns whether the press was taken. Once the outcome is shown the button refuses
    // further presses, so asked stays at 1 and the label keeps the message.
    EXPECT_FALSE(menu->btn_SaveReplay->Click());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(menu->txt_SaveReplay->text, "SAVED");
}

TEST_F(GameResultMenuTest, NextButtonRaisesButtonNextClicked) {
    int next = 0;
    menu->ButtonNextClicked.Subscribe([&] { ++next; });
    EXPECT_TRUE(menu->btn_Next->Click());
    EXPECT_EQ(next, 1);
    // The same button worked a moment ago; hiding the menu is enough to make it refuse the press,
    // and the count does not move.
    menu->Hide();
    EXPECT_FALSE(menu->btn_Next->Click()) << "a hidden results screen takes no press";
    EXPECT_EQ(next, 1);
}

// A start menu with its buttons, labels and name field. What it raises is recorded in two lists:
// events for the buttons' tags and names for each name passed on.
class StartGameMenuTest : public ::testing::Test {
protected:
    StartGameMenuTest() {
        scene.BeginLoad();
        auto& root = scene.CreateGameObject("start");
        menu = &root.AddComponent<StartGameMenu>();
        menu->canvas = RefTo(&root.AddComponent<Canvas>());
        // The loop runs over the addresses of the menu's fields, so the assignment fills the menu
        // itself and not a copy.
        for (auto* b : {&menu->btn_Play, &menu->btn_Skins, &menu->btn_BuyPower, &menu->btn_BuySpeed, &menu->btn_BuyGrowth,
                        &menu->btn_Mode, &menu->btn_Difficulty})
            *b = Make<Button>(scene, "button", &root);
        for (auto* t : {&menu->txt_PowerMultiplicationValue, &menu->txt_PowerPrice, &menu->txt_SpeedMultiplicationValue,
                        &menu->txt_SpeedPrice, &menu->txt_GrowthMultiplicationValue, &menu->txt_GrowthPrice,
                        &menu->txt_Money, &menu->txt_ModeValue, &menu->txt_DifficultyValue})
            *t = Make<Text>(scene, "label", &root);
        menu->inp_Name = Make<InputField>(scene, "name", &root);
        scene.EndLoad();
        // Listening begins after EndLoad, so anything raised during the load would not be in the
        // lists, and each test starts with both empty.
        menu->NameChanged.Subscribe([this](std::string name) { names.push_back(name); });
        Listen(menu->ButtonPlayClicked, "play");
        Listen(menu->ButtonSkinsClicked, "skins");
        Listen(menu->ButtonBuyPowerClicked, "power");
        Listen(menu->ButtonBuySpeedClicked, "speed");
        Listen(menu->ButtonBuyGrowthClicked, "growth");
        Listen(menu->ButtonModeClicked, "mode");
        Listen(menu->ButtonDifficultyClicked, "difficulty");
    }
    // The tag is captured by value because the handler outlives this call; a captured reference to
    // it would dangle by the time a button is pressed.
    void Listen(Event<>& e, std::string tag) {
        e.Subscribe([this, tag] { events.push_back(tag); });
    }
    Scene scene;
    StartGameMenu* menu = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> names;
};

TEST_F(StartGameMenuTest, EachButtonRaisesItsOwnEvent) {
    // The presses come in a different order from the subscriptions, so two buttons wired to each
    // other's event would show up as a swapped pair in the list.
    menu->btn_BuyGrowth->Click();
    menu->btn_BuySpeed->Click();
    menu->btn_BuyPower->Click();
    menu->btn_Skins->Click();
    menu->btn_Play->Click();
    menu->btn_Difficulty->Click();
    menu->btn_Mode->Click();
    EXPECT_EQ(events, (std::vector<std::string>{"growth", "speed", "power", "skins", "play", "difficulty", "mode"}));
}

TEST_F(StartGameMenuTest, ModeAndDifficultyShowInCapitals) {
    menu->UpdateModeValue("battle");
    menu->UpdateDifficultyValue("hard");
    EXPECT_EQ(menu->txt_ModeValue->text, "BATTLE");
    EXPECT_EQ(menu->txt_DifficultyValue->text, "HARD");
}

TEST_F(StartGameMenuTest, NameChangesComeFromTypingAndFromADifferentSavedName) {
    // Each character raises the whole text so far, not just the new letter.
    for (const char* letter : {"R", "e", "x"}) menu->inp_Name->TypeCharacter(letter);
    EXPECT_EQ(names, (std::vector<std::string>{"R", "Re", "Rex"}));

    // The field already holds "Rex" from the typing, so setting it again is no change. The two
    // different values that follow each raise once, which takes the count from 3 to 5.
    menu->UpdateDefauldInputnameValue("Rex");
    EXPECT_EQ(names.size(), 3u) << "the same text notifies nothing";
    menu->UpdateDefauldInputnameValue("Ωmega");
    EXPECT_EQ(names.back(), "Ωmega");
    menu->UpdateDefauldInputnameValue("");
    EXPECT_EQ(names.back(), "") << "an empty name is passed on unchanged";
    EXPECT_EQ(names.size(), 5u);
}

TEST_F(StartGameMenuTest, NumbersArePlainDecimal) {
    menu->UpdateMoney(0);
    EXPECT_EQ(menu->txt_Money->text, "0");
    menu->UpdateMoney(-5);
    EXPECT_EQ(menu->txt_Money->text, "-5");
    menu->UpdateMoney(1234567);
    EXPECT_EQ(menu->txt_Money->text, "1234567");
    menu->UpdatePowerPrice(100);
    menu->UpdateSpeedPrice(250);
    menu->UpdateGrowthPrice(75);
    // The three texts are joined as "100", "250" and "75", so one comparison covers all the prices
    // and a swapped pair would change the result.
    EXPECT_EQ(menu->txt_PowerPrice->text + menu->txt_SpeedPrice->text + menu->txt_GrowthPrice->text, "10025075");
}

// Multipliers keep a point as separator even where the locale writes a comma.
class CommaLocale {
public:
    CommaLocale() {
        try {
            // The locale constructor throws when the system lacks this locale; active_ then stays
            // false and the global locale is untouched. Setting a named locale globally also sets
            // the C library's locale, which is why snprintf follows it.
            previous_ = std::locale::global(std::locale("de_DE.UTF-8"));
            active_ = true;
        } catch (const std::runtime_error&) {
        }
    }
    ~CommaLocale() {
        // Restores the global locale when the object goes out of scope, so later tests in the
        // process do not inherit the comma.
        if (active_) std::locale::global(previous_);
    }
    bool active() const { return active_; }

private:
    // Default construction copies the global locale of that moment; the constructor then replaces
    // it with the one returned by the switch.
    std::locale previous_;
    bool active_ = false;
};

// "x" and the pattern "0.00": halves of the written value round away from zero.
void ExpectMultiplierTexts(StartGameMenu& menu) {
    // As a float, 1.005 lies slightly below the half, and plain two-decimal formatting of it would
    // give 1.00. The expected x1.01 means rounding starts from the decimal digits as written. A
    // small negative such as -0.001 must lose its sign when it rounds to zero.
    struct Case {
        float value;
        const char* text;
    } cases[] = {{1, "x1.00"},       {1.5f, "x1.50"},     {1.256f, "x1.26"},  {1.25f, "x1.25"},
                 {0.004f, "x0.00"},  {12.5f, "x12.50"},   {1.125f, "x1.13"},  {1.005f, "x1.01"},
                 {9.995f, "x10.00"}, {0.999f, "x1.00"},   {0, "x0.00"},       {123456.f, "x123456.00"},
                 {-1.5f, "x-1.50"},  {-0.001f, "x0.00"}};
    // Power, speed and growth go through the same table, so a difference in format between the
    // three labels fails here.
    for (const Case& c : cases) {
        menu.UpdatePowerMultiplicationValue(c.value);
        menu.UpdateSpeedMultiplicationValue(c.value);
        menu.UpdateGrowthMultiplicationValue(c.value);
        EXPECT_EQ(menu.txt_PowerMultiplicationValue->text, c.text) << c.value;
        EXPECT_EQ(menu.txt_SpeedMultiplicationValue->text, c.text) << c.value;
        EXPECT_EQ(menu.txt_GrowthMultiplicationValue->text, c.text) << c.value;
    }
}

TEST_F(StartGameMenuTest, MultipliersShowTwoDecimalsRounded) { ExpectMultiplierTexts(*menu); }

TEST_F(StartGameMenuTest, MultipliersKeepThePointUnderACommaLocale) {
    // Must live to the end of the test: its destructor puts the old locale back, also when the
    // skip or the assertion below returns early.
    CommaLocale german;
    if (!german.active()) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
    char probe[16];
    // Checks that the comma is really in force. Otherwise the table could pass without having
    // tested anything about the locale.
    std::snprintf(probe, sizeof(probe), "%.2f", 1.25);
    ASSERT_STREQ(probe, "1,25") << "the locale should write a decimal comma";
    ExpectMultiplierTexts(*menu);
}

// The stage gives the field a limit of 20 characters; names of any script fit whole.
TEST_F(StartGameMenuTest, NameFieldLimitCountsCharactersAndExtraTypingRaisesNothing) {
    menu->inp_Name->characterLimit = 20;
    for (int i = 0; i < 20; ++i) menu->inp_Name->TypeCharacter("\xF0\x9F\xA6\x96");  // a 4-byte character
    ASSERT_EQ(names.size(), 20u);
    // Twenty of these characters take 80 bytes, so a limit that counted bytes would have stopped
    // after the fifth.
    EXPECT_EQ(InputField::CharacterCount(names.back()), 20);
    menu->inp_Name->TypeCharacter("x");
    EXPECT_EQ(names.size(), 20u) << "a full field does not change, so nothing is raised";

    // A longer saved name comes in cut after its 20th character, never inside one.
    const std::string saved = "Ωμέγα-Ωμέγα-Ωμέγα-Ωμέγα-Ωμέγα";
    // Each group "Ωμέγα-" has 6 characters, so three groups make 18 and the first two letters of
    // the fourth fill the limit of 20.
    menu->UpdateDefauldInputnameValue(saved);
    EXPECT_EQ(InputField::CharacterCount(names.back()), 20);
    EXPECT_EQ(names.back(), "Ωμέγα-Ωμέγα-Ωμέγα-Ωμ");
}

TEST_F(StartGameMenuTest, DestroyingTheMenuRemovesTheControlsListeners) {
    // These are copied before the menu is destroyed, because its own fields must not be read
    // afterwards. Only the menu component is destroyed; the buttons and the field live on objects
    // of their own.
    Ref<Button> play = menu->btn_Play, power = menu->btn_BuyPower;
    Ref<InputField> name = menu->inp_Name;
    scene.Destroy(*menu);
    scene.Tick(1 / 60.f);
    EXPECT_FALSE(play->onClick.HasSubscribers());
    EXPECT_FALSE(power->onClick.HasSubscribers());
    EXPECT_FALSE(name->onValueChanged.HasSubscribers());
    // Typing into the surviving field must neither reach the destroyed menu nor add a name to the
    // list.
    name->TypeCharacter("a");
    EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace mega
