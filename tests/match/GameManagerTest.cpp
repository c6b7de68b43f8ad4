// The match cycle: menu, clock, results, ranking, reward, escalation and the start-menu handlers.
#include <gtest/gtest.h>

#include <climits>

#include "economy/LoaderSaver.hpp"
#include "effects/AudioManager.hpp"
#include "match/MatchStage.hpp"
#include "match/MatchStats.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"
#include "population/NPCGenerator.hpp"
#include "population/StickmansGenerator.hpp"
#include "ui/GameMenu.hpp"
#include "ui/GameResultMenu.hpp"
#include "ui/SkinStore.hpp"
#include "ui/StartGameMenu.hpp"
#include "ui/UIController.hpp"

namespace mega::test {
namespace {

// Ends the match from inside a frame: every rival's death animation ends during this frame's
// updates, so the last one's AllBotsIsDeathed and the clock both reach FinishGame in one frame.
struct RivalReaper : Component {
    BotGenerator* generator = nullptr;
    bool armed = false;
    void Update() override {
        if (!armed) return;
        // Cleared before the loop, so the reaping happens in one frame only.
        armed = false;
        for (const Ref<Bot>& bot : generator->Bots()) {
            // Sets the dead flag by hand, as no killer is involved, and then runs the step that
            // follows a death animation.
            bot->isDeathed = true;
            DeathEnd::Run(*bot);
        }
    }
};

TEST_F(MatchTest, ClockStandsStillBeforePlayAndFinishesAtZero) {
    // The last argument is the match length in seconds. Frames() steps a quarter second here, so
    // four frames use up this match.
    Load(5, 15, 1.0f);
    // Two seconds go by, twice the match length, and the clock must not have moved, since it runs
    // only during play.
    Frames(8);
    EXPECT_FALSE(game->isPlay);
    EXPECT_FLOAT_EQ(game->currentTime, 0);
    auto& ui = *game->uiController;
    EXPECT_TRUE(ui.StartGameMenu()->IsShown());
    EXPECT_TRUE(bots->Bots().empty()) << "rivals come with Play";

    game->OnButtonPlayClick();
    EXPECT_FALSE(ui.StartGameMenu()->IsShown());
    EXPECT_TRUE(ui.GameMenu()->IsShown());
    EXPECT_TRUE(game->isPlay);
    EXPECT_FLOAT_EQ(game->currentTime, 1.0f);
    EXPECT_TRUE(game->audioManager->background->isPlaying());

    Frames(3);
    // 1 - 3 × 0.25 leaves 0.25, and floats hold these values exactly, so the next frame lands on 0
    // and not a little beside it.
    EXPECT_FLOAT_EQ(game->currentTime, 0.25f);
    EXPECT_TRUE(game->isPlay);
    EXPECT_EQ(scene.FindById("ui-game-timer")->GetComponent<Text>()->text, GameMenu::FormatTime(0.25f));
    EXPECT_TRUE(levelEnded.empty());

    Frames(1);  // exactly 0 left: "<= 0" ends it
    EXPECT_FALSE(game->isPlay);
    EXPECT_FALSE(ui.GameMenu()->IsShown());
    EXPECT_TRUE(ui.GameResultMenu()->IsShown());
    EXPECT_EQ(levelEnded.size(), 1u);

    Frames(4);
    EXPECT_FLOAT_EQ(game->currentTime, 0) << "the clock stops with the match";
    EXPECT_EQ(levelEnded.size(), 1u);
}

TEST_F(MatchTest, ClockAndLastRivalInOneFrameFinishOnceAndPayOnce) {
    Load(5, 15, 1.0f);
    Store().SetInt(LoaderSaver::KeyTotalMoney, 1000);
    auto& reaper = scene.CreateGameObject("reaper").AddComponent<RivalReaper>();
    reaper.generator = bots;
    game->OnButtonPlayClick();
    player->AddMoney(70);
    // Leaves 0.25 s on the clock, so that the armed frame is also the one in which time runs out.
    Frames(3);
    reaper.armed = true;
    Frames(1);  // the clock reaches 0 in the same frame as the last death end

    EXPECT_FALSE(game->isPlay);
    EXPECT_EQ(levelEnded.size(), 1u);
    // 1000 saved plus 70 earned. Paying the reward twice would give 1140, and levelEnded would
    // hold two entries.
    EXPECT_EQ(Store().GetInt(LoaderSaver::KeyTotalMoney), 1070);
    EXPECT_EQ(scene.FindById("ui-results-reward")->GetComponent<Text>()->text, "70");
    EXPECT_EQ(scene.FindById("ui-results-total")->GetComponent<Text>()->text, "1070");

    // A later death report or call changes nothing either.
    bots->OnBotDeath();
    game->FinishGame();
    EXPECT_EQ(levelEnded.size(), 1u);
    EXPECT_EQ(Store().GetInt(LoaderSaver::KeyTotalMoney), 1070);
}

TEST_F(MatchTest, LastRivalDeathEndsTheMatchAndDeadRivalsStayRanked) {
    Load(3);
    game->OnButtonPlayClick();
    // The first argument of Load is the number of spawn points, and each one yields a rival.
    ASSERT_EQ(bots->Bots().size(), 3u);
    // A rival's total is read after its object left the world.
    bots->Bots()[1]->growth->AddExperience(12.9f);
    for (size_t i = 0; i < 2; ++i) {
        bots->Bots()[i]->isDeathed = true;
        DeathEnd::Run(*bots->Bots()[i]);
    }
    Frames(1);
    EXPECT_TRUE(game->isPlay) << "two of three dead: the match goes on";
    // The Ref reports that the object is gone, yet -> still reaches the component's data.
    // BuildResults relies on this to rank rivals that have left the world.
    EXPECT_FALSE(bots->Bots()[1].Exists());
    EXPECT_TRUE(bots->Bots()[1]->IsDeathed());
    EXPECT_EQ(bots->Bots()[1]->GetPlayerName(), "Rex");

    std::vector<PlayerResultInfo> rows = game->BuildResults();
    ASSERT_EQ(rows.size(), 4u);
    // The rows are not sorted yet: the player is row 0 and the rivals follow in spawn order, so
    // Bots()[1] is row 2. Its 12.9 is cut to 12.
    EXPECT_EQ(rows[2].Name, "Rex");
    EXPECT_EQ(rows[2].Experience, 12);

    bots->Bots()[2]->isDeathed = true;
    DeathEnd::Run(*bots->Bots()[2]);
    EXPECT_FALSE(game->isPlay);
    // Each finished match adds one entry to levelEnded, true when the player came first.
    ASSERT_EQ(levelEnded.size(), 1u);
    EXPECT_FALSE(levelEnded[0]) << "the rival with 12 ranks above the player with 0";
}

TEST_F(MatchTest, ResultsTruncateExperienceAndKeepThePlayerAheadOnTies) {
    Load(5);
    game->OnButtonPlayClick();
    player->growth->AddExperience(99.9f);
    // Against the player's 99.9 this is a tie only after truncation. The order of the rows then
    // decides: the player is row 0 and this rival row 4.
    bots->Bots()[3]->growth->AddExperience(99.f);
    bots->Bots()[0]->growth->AddExperience(40.5f);

    std::vector<PlayerResultInfo> rows = game->BuildResults();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].Experience, 99) << "99.9 is truncated, not rounded";
    EXPECT_TRUE(rows[0].IsPlayer);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](auto& r) { return r.IsPlayer; }), 1);

    game->FinishGame();
    ASSERT_EQ(levelEnded.size(), 1u);
    EXPECT_TRUE(levelEnded[0]) << "a tie at the top keeps the player first";
}

struct SortCase {
    const char* name;
    std::vector<int> experience;  // row 0 is the player
    std::vector<int> expectedOrder;  // original row indices after the sort
};

class SortByExperienceTest : public ::testing::TestWithParam<SortCase> {};

// Each row is named after its starting index, so the names read back after the sort show how the
// rows moved, equal ones included. In PlayerTiesTop the three rows with 50 stay in the order 0, 1,
// 3 and the 10 in row 2 goes last.
TEST_P(SortByExperienceTest, HighestFirstAndEqualsKeepTheirOrder) {
    std::vector<PlayerResultInfo> rows;
    for (size_t i = 0; i < GetParam().experience.size(); ++i)
        rows.push_back({std::to_string(i), GetParam().experience[i], i == 0});
    GameManager::SortByExperience(rows);
    std::vector<int> order;
    for (auto& r : rows) order.push_back(std::stoi(r.Name));
    EXPECT_EQ(order, GetParam().expectedOrder);
}

// The lambda makes the case's name part of the test's name, so the names must be free of spaces
// and unique.
INSTANTIATE_TEST_SUITE_P(
    Ranking, SortByExperienceTest,
    ::testing::Values(SortCase{"PlayerTiesTop", {50, 50, 10, 50}, {0, 1, 3, 2}},
                      SortCase{"PlayerLast", {0, 3, 1, 2}, {1, 3, 2, 0}},
                      SortCase{"AllEqual", {7, 7, 7, 7, 7, 7}, {0, 1, 2, 3, 4, 5}},
                      SortCase{"Reversed", {1, 2, 3, 4, 5, 6}, {5, 4, 3, 2, 1, 0}},
                      SortCase{"Negative", {-5, 0, -5}, {1, 0, 2}},
                      SortCase{"PlayerOnly", {3}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchTest, RewardAddsToTheSavedTotalOncePerMatch) {
    Load(5);
    game->OnButtonPlayClick();
    player->AddMoney(120);
    Frames(2);
    // The first call ends the match and pays 120. The second finds the match over; paying again
    // would leave 240.
    game->OnDeathed();
    game->OnDeathed();
    EXPECT_EQ(Store().GetInt(LoaderSaver::KeyTotalMoney), 120);
    EXPECT_EQ(levelEnded.size(), 1u);
}

// Money kept for ever never wraps to a debt: the total, the match's purse and a stored value
// beyond the int range all stop at the largest amount.
TEST_F(MatchTest, MoneyStopsAtTheLargestAmountInsteadOfWrapping) {
    // Created before the Earned events are raised, since its totals are built up from them.
    MatchStats stats;
    Load(5);
    // Only 10 below the limit, so that the reward at the end of the match must run into it.
    Store().SetInt(LoaderSaver::KeyTotalMoney, INT_MAX - 10);
    game->OnButtonPlayClick();
    // Raises the event directly, with the largest amount twice, for both money and experience. A
    // plain int sum would overflow on the second.
    for (int i = 0; i < 2; ++i) BaseCharacter::Earned.Invoke(*player, EarningSource::Units, INT_MAX, INT_MAX);
    player->AddMoney(INT_MAX - 5);
    // The purse is 5 short of the limit and 120 more arrive, so it stops at the limit.
    player->AddMoney(120);
    EXPECT_EQ(player->GetMoney(), INT_MAX);
    game->OnDeathed();
    EXPECT_EQ(Store().GetInt(LoaderSaver::KeyTotalMoney), INT_MAX);
    EXPECT_EQ(stats.Of(*player).Total().money, INT_MAX);
    EXPECT_EQ(stats.Of(*player).Of(EarningSource::Units).experience, INT_MAX);
}

// What the escalation asked for, recorded at each LevelUpped after the match controller ran.
struct EscalationProbe {
    int stickmanCalls;
    size_t unitRequests;
};

TEST_F(MatchTest, LevelTwoBringsStickmenAndPolice) {
    Load();
    auto* crowds = scene.FindById("crowds")->GetComponent<StickmansGenerator>();
    auto* units = scene.FindById("units")->GetComponent<NPCGenerator>();
    // 10 experience is exactly enough for level 2. Play was not pressed: the escalation follows
    // the player's level event and does not wait for the match to start.
    player->AddExperience(10);
    EXPECT_EQ(player->GetLevel(), 2);
    EXPECT_EQ(crowds->RequestedMainStickmans(), 10);
    // The cars are requested before the men, and 3 + 12 gives the 15 units that the schedule below
    // expects for level 2.
    ASSERT_EQ(units->Requests().size(), 2u);
    EXPECT_EQ(units->Requests()[0].count, 3);
    EXPECT_EQ(units->Requests()[0].type, NPCType::PoliceCar_Lvl1);
    EXPECT_EQ(units->Requests()[1].count, 12);
    EXPECT_EQ(units->Requests()[1].type, NPCType::PoliceMen);
}

TEST_F(MatchTest, JumpFromFourToSixDeliversBothBatchesInLevelOrder) {
    Load();
    auto* crowds = scene.FindById("crowds")->GetComponent<StickmansGenerator>();
    auto* units = scene.FindById("units")->GetComponent<NPCGenerator>();
    player->AddExperience(30);
    ASSERT_EQ(player->GetLevel(), 4);
    // Levels 2 to 4 have already made requests, so the checks below count from here.
    const int callsBefore = crowds->AddMainStickmansCalls();
    const size_t requestsBefore = units->Requests().size();

    std::vector<std::pair<int, EscalationProbe>> seen;
    // Subscribed after Load, so this handler runs behind the controller's own and sees what that
    // one has just requested for the same level.
    player->LevelUpped.Subscribe(
        [&](int level) { seen.push_back({level, {crowds->AddMainStickmansCalls(), units->Requests().size()}}); });
    // One gain takes the player from 30 to 50, past two thresholds, and LevelUpped must fire once
    // for each level, 5 and then 6.
    player->AddExperience(20);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 5);
    EXPECT_EQ(seen[0].second.stickmanCalls, callsBefore + 1);
    EXPECT_EQ(seen[0].second.unitRequests, requestsBefore + 2) << "row 5 before level 6 is announced";
    EXPECT_EQ(seen[1].first, 6);
    EXPECT_EQ(seen[1].second.stickmanCalls, callsBefore + 2);

    // Drops the requests of the earlier levels and keeps only what the jump added.
    std::vector<NPCGenerator::Request> tail(units->Requests().begin() + static_cast<long>(requestsBefore),
                                            units->Requests().end());
    // Level 5 brings 1 + 5 = 6 units and level 6 brings 2 + 6 = 8, the same sums as in the
    // schedule below. All of level 5 comes first.
    const std::vector<std::pair<int, NPCType>> expected = {
        {1, NPCType::MilitaryCar}, {5, NPCType::MilitaryMen}, {2, NPCType::MilitaryCar}, {6, NPCType::MilitaryMen}};
    ASSERT_EQ(tail.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tail[i].count, expected[i].first) << i;
        EXPECT_EQ(tail[i].type, expected[i].second) << i;
    }
}

struct LevelBatch {
    int level;
    int units;  // total units of the row
};

// MatchTest already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class EscalationRowTest : public MatchTest, public ::testing::WithParamInterface<LevelBatch> {};

TEST_P(EscalationRowTest, EachLevelAddsStickmenAndItsRow) {
    Load();
    auto* crowds = scene.FindById("crowds")->GetComponent<StickmansGenerator>();
    auto* units = scene.FindById("units")->GetComponent<NPCGenerator>();
    // Calls the handler directly instead of earning experience, so the stage holds this one
    // level's batch and none from the levels below it.
    game->OnLevelUp(GetParam().level);
    EXPECT_EQ(crowds->RequestedMainStickmans(), 10);
    int total = 0;
    for (auto& r : units->Requests()) total += r.count;
    EXPECT_EQ(total, GetParam().units);
}

// Levels 1, 16 and 40 have no units, but the test still expects their 10 stickmen. Levels 11 and
// 15 give the same 18.
INSTANTIATE_TEST_SUITE_P(Schedule, EscalationRowTest,
                         ::testing::Values(LevelBatch{1, 0}, LevelBatch{2, 15}, LevelBatch{3, 16}, LevelBatch{4, 25},
                                           LevelBatch{5, 6}, LevelBatch{6, 8}, LevelBatch{7, 12},
                                           LevelBatch{8, 13}, LevelBatch{9, 15}, LevelBatch{10, 11},
                                           LevelBatch{11, 18}, LevelBatch{15, 18}, LevelBatch{16, 0},
                                           LevelBatch{40, 0}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(MatchTest, RivalLevelUpsEscalateNothing) {
    Load();
    game->OnButtonPlayClick();
    Frames(1);  // the rivals spawned by the click start on the next frame
    // Takes a rival up three levels, to 4. Only the player's level event leads to an escalation,
    // so no stickmen or units may be requested.
    bots->Bots()[0]->AddExperience(35);
    EXPECT_EQ(bots->Bots()[0]->GetLevel(), 4);
    EXPECT_EQ(scene.FindById("crowds")->GetComponent<StickmansGenerator>()->AddMainStickmansCalls(), 0);
    EXPECT_TRUE(scene.FindById("units")->GetComponent<NPCGenerator>()->Requests().empty());
}

TEST_F(MatchTest, SavedNameReachesTheMonsterAndEveryEditIsSaved) {
    Store().SetString(LoaderSaver::KeyLastName, "Godzilla");
    Load();
    EXPECT_EQ(player->GetPlayerName(), "Godzilla");
    auto* field = scene.FindById("ui-start-name")->GetComponent<InputField>();
    EXPECT_EQ(field->text(), "Godzilla");
    // A single keystroke is enough: each change of the field goes to both the monster and the
    // store, with no confirming step.
    field->Backspace();
    EXPECT_EQ(player->GetPlayerName(), "Godzill");
    EXPECT_EQ(Store().GetString(LoaderSaver::KeyLastName), "Godzill");
}

TEST_F(MatchTest, FreshInstallNamesThePlayerThroughTheField) {
    Load();
    // The field starts empty, so the default name comes back as a change and is saved.
    EXPECT_EQ(player->GetPlayerName(), "Player");
    EXPECT_EQ(Store().GetString(LoaderSaver::KeyLastName), "Player");
    // The starting skin is saved on a fresh store too, without a visit to the skin store.
    EXPECT_EQ(Store().GetString(LoaderSaver::KeyCurrentSkin), "Brontaur_D");
}

TEST_F(MatchTest, BuyingWithoutMoneyStillRepublishesTheLevelData) {
    Load();
    std::vector<LevelData> published;
    // Subscribed after Load, so the list holds only what the buy button publishes.
    player->LevelDataUpdated.Subscribe([&](LevelData d) { published.push_back(d); });
    game->OnButtonBuyPowerClick();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_FLOAT_EQ(published[0].mainDamage, 1) << "nothing bought: the multiplier stays 1";

    // 100 pays for one step, which takes the saved power level to 2 and the damage multiplier from
    // 1 to 1.25.
    Store().SetInt(LoaderSaver::KeyTotalMoney, 100);
    game->OnButtonBuyPowerClick();
    ASSERT_EQ(published.size(), 2u);
    EXPECT_FLOAT_EQ(published[1].mainDamage, 1.25f);
    EXPECT_EQ(Store().GetInt(LoaderSaver::KeyPowerLevel), 2);
}

TEST_F(MatchTest, SavedUpgradesApplyOnTheFirstFrame) {
    // Written before Load, because the saved levels are applied as the stage starts.
    Store().SetInt(LoaderSaver::KeySpeedLevel, 3);
    Store().SetInt(LoaderSaver::KeyGrowthLevel, 2);
    Load();
    EXPECT_FLOAT_EQ(player->growth->speedMultiplication, 1.2f);
    EXPECT_FLOAT_EQ(player->growth->growthMultiplication, 1.5f);
    // The storage row is returned with the multiplier already applied: a base speed of 5 becomes
    // 6.
    EXPECT_FLOAT_EQ(player->GetlevelFromStorage().speed, 5 * 1.2f);
}

TEST_F(MatchTest, SkinStoreButtonsSwapPanelsAndUseSavesTheSkin) {
    Load();
    auto& ui = *game->uiController;
    game->OnButtonSkinsClick();
    EXPECT_FALSE(ui.StartGameMenu()->IsShown());
    EXPECT_TRUE(ui.SkinStore()->IsShown());
    Skin skin;
    skin.Name = "Brontaur_Gold";
    // The two fields go different ways: the colour is put on the ring of the name tag, and the
    // name is what gets saved.
    skin.Color = {1, 0.8f, 0.1f, 1};
    game->OnButtonUseSkinClick(skin);
    EXPECT_EQ(scene.FindById("player-tag-ring")->GetComponent<Image>()->color, skin.Color);
    EXPECT_EQ(Store().GetString(LoaderSaver::KeyCurrentSkin), "Brontaur_Gold");
    EXPECT_EQ(ui.SkinStore()->skinInUse, "Brontaur_Gold") << "the store marks the skin worn";
    game->OnButtonBackSkinClick();
    EXPECT_TRUE(ui.StartGameMenu()->IsShown());
    EXPECT_FALSE(ui.SkinStore()->IsShown());
}

TEST_F(MatchTest, ExperienceReachesTheHudAndTheNameTag) {
    Load();
    player->AddExperience(4);
    // Level 2 needs 10 experience, so 4 fills the bar to 0.4. The 6 that follow complete it and
    // change the label.
    EXPECT_FLOAT_EQ(scene.FindById("player-tag-bar")->GetComponent<Image>()->fillAmount(), 0.4f);
    player->AddExperience(6);
    EXPECT_EQ(scene.FindById("player-tag-level")->GetComponent<Text>()->text, "lvl. 2");
}

TEST_F(MatchTest, DestroyingTheStageUnhooksTheMatchController) {
    Load();
    // Fetched while the controller still exists, as the checks below can no longer go through it.
    auto* menu = game->uiController->StartGameMenu();
    ASSERT_TRUE(menu->ButtonPlayClicked.HasSubscribers());
    // The controller goes alone first, then everything else.
    scene.Destroy(game->gameObject());
    // The checks wait for a frame to pass after Destroy. The menu, the player and the rivals'
    // generator outlive the controller, and a handler left on their events would call into a
    // destroyed object.
    Frames(1);
    EXPECT_FALSE(menu->ButtonPlayClicked.HasSubscribers());
    EXPECT_FALSE(player->LevelUpped.HasSubscribers());
    EXPECT_FALSE(bots->AllBotsIsDeathed.HasSubscribers());
}

}  // namespace
}  // namespace mega::test
