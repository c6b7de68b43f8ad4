// Battle, solo and the difficulty table: how each mode starts and ends a match, ranks it and
// what it keeps; the start menu's switches; and that "normal" is the stage exactly as set.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "economy/LoaderSaver.hpp"
#include "match/DifficultyTable.hpp"
#include "match/MatchStage.hpp"
#include "population/BotAI.hpp"
#include "population/NPCGenerator.hpp"
#include "progression/ExperienceAutoUpper.hpp"
#include "ui/StartGameMenu.hpp"
#include "ui/UIController.hpp"

namespace mega::test {
namespace {

// Plays whole matches in each mode and checks how they end, how they are ranked and what is saved.
// Play() pins the mode, loads the stage and presses the play button, in that order; the rivals
// appear only with that press, so they can be named or fed only after it. The tests then steer the
// match with Eat(), added experience and quarter-second frames, and read the outcome from
// levelEnded, RankedStandings() and the store. MatchSettings is shared state that a pin, a menu
// click or a load from the store changes.
class GameModesTest : public MatchTest {
protected:
    void Play(GameMode mode, int spawnPoints = 5, float gameTime = 60) {
        MatchSettings::Pin(mode, std::nullopt);
        Load(spawnPoints, 15, gameTime);
        game->OnButtonPlayClick();
    }
    // at() throws on a bad index, so a test that expects a missing rival fails instead of reading
    // past the end.
    Bot& Rival(size_t i) { return *bots->Bots().at(i); }
    // `victim` is eaten by `killer`, and its death animation ends.
    void Eat(BaseCharacter& killer, Bot& victim) {
        // Kill credits the killer, and the next line ends the death at once, so no frames need to
        // pass for the animation.
        victim.Kill(killer);
        DeathEnd::Run(victim);
    }
    std::vector<std::string> Names(const std::vector<GameManager::Standing>& standings) {
        std::vector<std::string> names;
        // The player's row is recognised by its flag, so the result does not depend on the saved
        // name.
        for (const auto& s : standings) names.push_back(s.row.IsPlayer ? "player" : s.row.Name);
        return names;
    }
    // The rivals all bear "Rex": tell them apart by their spawn order.
    void NameRivals() {
        for (size_t i = 0; i < bots->Bots().size(); ++i) Rival(i).SetPlayerName("r" + std::to_string(i));
    }
};

TEST_F(GameModesTest, BattleWonByTheLastRivalEatenRanksTheEatenLastFirst) {
    Play(GameMode::Battle);
    NameRivals();
    EXPECT_FLOAT_EQ(game->currentTime, 180) << "a battle runs to its hard limit, not the stage's 60 s";
    for (const Ref<Bot>& bot : bots->Bots()) EXPECT_TRUE(bot->botAI->IsHunting());
    // r0 eats the four others, one a second, and grows richest; then the player eats r0.
    for (size_t i = 1; i <= 4; ++i) {
        // Four frames make one second, so r1 to r4 are out at seconds 1 to 4 and r0 at second 5.
        // The elimination notes below show these times.
        Frames(4);
        Eat(Rival(0), Rival(i));
        EXPECT_TRUE(game->isPlay) << "monsters still stand";
    }
    Frames(4);
    Eat(*player, Rival(0));

    EXPECT_FALSE(game->isPlay);
    ASSERT_EQ(levelEnded, std::vector<bool>{true}) << "the last one standing wins";
    const auto standings = game->RankedStandings();
    // Makes sure that the order below cannot come from experience: by that alone, r0 would be
    // first.
    EXPECT_GT(standings[1].row.Experience, standings[0].row.Experience) << "r0 out-earned the player";
    EXPECT_EQ(Names(standings), (std::vector<std::string>{"player", "r0", "r4", "r3", "r2", "r1"}));
    EXPECT_EQ(GameManager::EliminationNote(standings[0]), "standing");
    EXPECT_EQ(GameManager::EliminationNote(standings[1]), "5th out, 00:05");
    EXPECT_EQ(GameManager::EliminationNote(standings[5]), "1st out, 00:01");
}

TEST_F(GameModesTest, BattleLostWhenThePlayerIsEatenPutsTheStandingRivalsFirst) {
    Play(GameMode::Battle);
    NameRivals();
    Eat(Rival(2), Rival(3));
    Frames(2);
    player->Kill(Rival(2));
    EXPECT_TRUE(game->isPlay) << "the match ends when the player's death animation has ended";
    // Raised by hand in place of the end of the player's death animation.
    player->Deathed.Invoke();

    EXPECT_FALSE(game->isPlay);
    ASSERT_EQ(levelEnded, std::vector<bool>{false});
    // r0, r1 and r4 ate nobody and stay in spawn order. The player was eaten half a second after
    // r3 and so ranks above it.
    EXPECT_EQ(Names(game->RankedStandings()), (std::vector<std::string>{"r2", "r0", "r1", "r4", "player", "r3"}))
        << "standing by experience (r2 ate twice), then the eaten, last eaten first";
}

TEST_F(GameModesTest, BattleAtItsTimeLimitRanksByExperienceAsClassicDoes) {
    Play(GameMode::Battle);
    NameRivals();
    Rival(4).growth->AddExperience(500);
    Eat(*player, Rival(4));
    // 170 s of frames, ten short of the battle's limit of 180. The 40 frames that follow reach it.
    Frames(4 * 170);
    EXPECT_TRUE(game->isPlay) << "past the stage's minute, the battle goes on";
    Frames(4 * 10);
    EXPECT_FALSE(game->isPlay);
    const auto standings = game->RankedStandings();
    EXPECT_EQ(Names(standings)[0], "r4") << "the eaten r4 still ranks first by its 500";
    for (size_t i = 1; i < standings.size(); ++i)
        EXPECT_GE(standings[i - 1].row.Experience, standings[i].row.Experience) << "by experience, eaten or not";
    EXPECT_EQ(GameManager::EliminationNote(standings[0]), "1st out, 00:00");
}

TEST_F(GameModesTest, BattleRivalsGoForTheNearestSmallerAndRunFromABiggerOneClose) {
    // Spawn points lie 10 apart along x from (10, 0, 5); the player is sent far away.
    Play(GameMode::Battle);
    // Out of reach, so that only the rivals count as prey or threat to one another.
    player->transform().SetPosition({-200, 0, -200});
    Frames(1);
    Rival(0).growth->AddExperience(10);  // level 2
    Rival(4).growth->AddExperience(20);  // level 3
    // With no speed the rivals keep their places, so the directions worked out below still fit
    // when they are compared.
    for (const Ref<Bot>& bot : bots->Bots()) bot->botAI->SetSpeed(0);  // headings only from here
    const Vector3 wandering = Rival(2).botAI->moveVector;
    Frames(3);
    auto towards = [&](size_t from, size_t to) {
        // The heading is compared with the flat direction between the two, height left out, and
        // both have length 1.
        Vector3 d = Rival(to).transform().position() - Rival(from).transform().position();
        d.y = 0;
        return Vector3::Distance(Rival(from).botAI->moveVector, d.Normalized()) < 1e-4f;
    };
    EXPECT_TRUE(towards(0, 1)) << "r0 goes for r1, the nearest smaller";
    // A dot product near 1 means the same heading: r0 makes for r1 along x, and r1 flees along
    // that same line.
    EXPECT_GT(Vector3::Dot(Rival(1).botAI->moveVector, Rival(0).botAI->moveVector), 0.999f)
        << "r1 runs straight away from r0, bigger and about 10 away";
    EXPECT_TRUE(towards(4, 3)) << "r4 goes for r3, the nearest smaller";
    EXPECT_FALSE(Rival(2).botAI->moveVector == wandering) << "r0 is 20 away: r2 wanders on a fresh heading";
}

TEST_F(GameModesTest, ClassicRivalsWanderAndRankByExperience) {
    Play(GameMode::Classic);
    NameRivals();
    for (const Ref<Bot>& bot : bots->Bots()) EXPECT_FALSE(bot->botAI->IsHunting());
    Rival(1).growth->AddExperience(50);
    // r1 was eaten, but its 50 still place it second. A battle would put it behind the rivals
    // still standing.
    Eat(*player, Rival(1));
    EXPECT_EQ(Names(game->RankedStandings()), (std::vector<std::string>{"player", "r1", "r0", "r2", "r3", "r4"}));
}

struct SoloCase {
    const char* what;
    int savedBest;  // -1: none saved
    int score;
    bool isNewBest;
    int bestAfter;
};

// Again the parameter comes in through the interface class, as the fixture is already a test.
class SoloTest : public GameModesTest, public ::testing::WithParamInterface<SoloCase> {};

TEST_P(SoloTest, ScoreIsTheMatchExperienceAndTheStageKeepsItsBest) {
    const SoloCase& c = GetParam();
    // The best score is kept per stage: the key is the prefix followed by the stage's name.
    const std::string key = std::string(LoaderSaver::KeySoloBestPrefix) + "Level 1";
    if (c.savedBest >= 0) Store().SetInt(key, c.savedBest);
    Play(GameMode::Solo, 5, 1.0f);
    EXPECT_TRUE(bots->Bots().empty()) << "solo has no rivals";
    player->AddExperience(c.score);
    Frames(4);

    EXPECT_FALSE(game->isPlay) << "the clock ends a solo match";
    EXPECT_EQ(levelEnded, std::vector<bool>{true});
    EXPECT_EQ(game->soloResult().score, c.score);
    // This is the best from before the match, with 0 for none saved: when 120 beats 100, it still
    // reads 100.
    EXPECT_EQ(game->soloResult().best, std::max(c.savedBest, 0));
    EXPECT_EQ(game->soloResult().isNewBest, c.isNewBest);
    // The default of -1 tells "nothing saved" from a saved 0. A first match with no score must not
    // create the key.
    EXPECT_EQ(Store().GetInt(key, -1), c.bestAfter);
    EXPECT_FALSE(Store().HasKey(std::string(LoaderSaver::KeySoloBestPrefix) + "Level 2"));
}

INSTANTIATE_TEST_SUITE_P(
    Scores, SoloTest,
    ::testing::Values(SoloCase{"a first score is a best", -1, 120, true, 120},
                      SoloCase{"beating the best replaces it", 100, 120, true, 120},
                      SoloCase{"a lower score leaves it", 500, 120, false, 500},
                      SoloCase{"matching it is no new best", 120, 120, false, 120},
                      SoloCase{"no score and no best saves nothing", -1, 0, false, -1}),
    [](const auto& info) {
        // Test names may not hold spaces, so "a first score is a best" becomes
        // "a_first_score_is_a_best".
        std::string name = info.param.what;
        // isalnum is undefined for negative values, which a plain char can have; hence the cast to
        // unsigned char.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The table's rows as the stages hold them.
DifficultyTable& AddTable(Scene& scene, GameManager& game) {
    auto& table = scene.CreateGameObject("difficulty").AddComponent<DifficultyTable>();
    // The factors follow the name in the order match time, rival trickle, rival growth, unit
    // health.
    table.levels = {{"easy", 1.25f, 0.5f, 0.7f, 0.75f}, {"normal", 1, 1, 1, 1}, {"hard", 0.85f, 2, 1.5f, 1.3f}};
    game.difficultyTable = RefTo(&table);
    return table;
}

// What a mode and difficulty must give once Play is pressed. Solo has no rivals, so its trickle
// and growth are never compared and stand at 0.
struct DifficultyCase {
    GameMode mode;
    const char* difficulty;
    float matchTime;
    int trickle;
    float growth;
    float unitHealth;
};

class DifficultyTest : public GameModesTest, public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(DifficultyTest, TheTableScalesItsStageDataAndNormalIsTheStageAsSet) {
    const DifficultyCase& c = GetParam();
    MatchSettings::Pin(c.mode, c.difficulty);
    Load();
    // Attached after loading but before Play, which works because the factors are applied when the
    // match starts.
    AddTable(scene, *game);
    game->OnButtonPlayClick();
    EXPECT_EQ(game->currentTime, c.matchTime);
    EXPECT_EQ(game->npcGenerator->unitHealthMultiplication, c.unitHealth);
    for (const Ref<Bot>& bot : bots->Bots()) {
        EXPECT_EQ(bot->experienceAutoUpper->BaseExperiencePerSecond(), c.trickle);
        EXPECT_EQ(bot->experienceAutoUpper->CurrentExperiencePerSecond(), c.trickle);
        EXPECT_EQ(bot->growth->growthMultiplication, c.growth);
    }
}

// The stage's own values are 60 s and a trickle of 2. Easy gives 60 × 1.25 = 75 and 2 × 0.5 = 1;
// hard gives 60 × 0.85 = 51 and 2 × 2 = 4.
INSTANTIATE_TEST_SUITE_P(Rows, DifficultyTest,
                         ::testing::Values(DifficultyCase{GameMode::Classic, "normal", 60, 2, 1, 1},
                                           DifficultyCase{GameMode::Classic, "easy", 75, 1, 0.7f, 0.75f},
                                           DifficultyCase{GameMode::Classic, "hard", 51, 4, 1.5f, 1.3f},
                                           // A battle's limit is its own; solo keeps the stage's length.
                                           DifficultyCase{GameMode::Battle, "hard", 180, 4, 1.5f, 1.3f},
                                           DifficultyCase{GameMode::Solo, "easy", 60, 0, 0, 0.75f}));

// Both stages step easy, normal, hard, the normal row leaving every value as the stage sets it
// and the others leaning the match the way their names say.
TEST(StageDifficultyTest, TheStagesTablesKeepNormalAsTheStageIsAndLeanTheOthersTheirWay) {
    for (const char* stage : {"Level 1", "Level 2"}) {
        SCOPED_TRACE(stage);
        std::ifstream file(std::string(MEGASTOMP_ASSETS_DIR) + "/stages/" + stage + ".json");
        const nlohmann::json json = nlohmann::json::parse(file);
        // Stays null if no object carries a table, and the assertion below then stops the test
        // before the pointer is used.
        const nlohmann::json* table = nullptr;
        for (const auto& object : json["objects"]) {
            if (!object.contains("components")) continue;
            for (const auto& component : object["components"])
                if (component["type"] == "DifficultyTable") table = &component["levels"];
        }
        ASSERT_TRUE(table);
        ASSERT_EQ(table->size(), 3u);
        const auto& easy = (*table)[0];
        const auto& normal = (*table)[1];
        const auto& hard = (*table)[2];
        EXPECT_EQ(easy["Name"], "easy");
        EXPECT_EQ(normal["Name"], "normal");
        EXPECT_EQ(hard["Name"], "hard");
        for (const char* factor : {"matchTime", "rivalTrickle", "rivalGrowth", "unitHealth"})
            EXPECT_EQ(normal[factor].get<double>(), 1.0) << factor;
        // A longer match is the easier one, so this factor leans the opposite way from the three
        // below.
        EXPECT_GT(easy["matchTime"].get<double>(), 1);
        EXPECT_LT(hard["matchTime"].get<double>(), 1);
        for (const char* harder : {"rivalTrickle", "rivalGrowth", "unitHealth"}) {
            EXPECT_LT(easy[harder].get<double>(), 1) << harder;
            EXPECT_GT(hard[harder].get<double>(), 1) << harder;
        }
    }
}

TEST_F(GameModesTest, AStageWithoutATablePlaysEveryDifficultyAsSet) {
    // "hard" is chosen, but with no table to look it up in, the match keeps its 60 s and the
    // rivals their trickle of 2.
    MatchSettings::Pin(GameMode::Classic, "hard");
    Load();
    game->OnButtonPlayClick();
    EXPECT_EQ(game->currentTime, 60);
    EXPECT_EQ(Rival(0).experienceAutoUpper->BaseExperiencePerSecond(), 2);
}

TEST_F(GameModesTest, MenuSwitchesStepThroughTheChoicesSaveThemAndOutrankAPin) {
    Store().SetString(LoaderSaver::KeyGameMode, "battle");
    MatchSettings::Pin(GameMode::Solo, std::nullopt);
    Load();
    EXPECT_EQ(MatchSettings::Mode(), GameMode::Solo) << "the command line's choice plays";
    EXPECT_EQ(Store().GetString(LoaderSaver::KeyGameMode), "battle") << "and the saved one stays";
    auto& menu = *game->uiController->StartGameMenu();
    // The first click steps on from the pinned solo, not from the saved battle, and wraps round to
    // classic. It also drops the pin and overwrites the saved mode.
    menu.OnButtonModeClick();
    EXPECT_EQ(MatchSettings::Mode(), GameMode::Classic);
    EXPECT_EQ(Store().GetString(LoaderSaver::KeyGameMode), "classic");
    menu.OnButtonModeClick();
    EXPECT_EQ(MatchSettings::Mode(), GameMode::Battle);

    EXPECT_EQ(MatchSettings::Difficulty(), "normal");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        menu.OnButtonDifficultyClick();
        seen.push_back(Store().GetString(LoaderSaver::KeyDifficulty));
    }
    // The steps run easy, normal, hard and round again, so three clicks from normal end where they
    // began.
    EXPECT_EQ(seen, (std::vector<std::string>{"hard", "easy", "normal"}));

    // A later stage reads the saved choice: nothing is pinned any more.
    MatchSettings::Load(*game->loaderSaver);
    // Battle comes from the store here, saved by the second click. Had the pin lasted, this would
    // be solo.
    EXPECT_EQ(MatchSettings::Mode(), GameMode::Battle);
}

TEST_F(GameModesTest, SavedChoicesThisBuildDoesNotKnowPlayTheDefaults) {
    Store().SetString(LoaderSaver::KeyGameMode, "zombies");
    Store().SetString(LoaderSaver::KeyDifficulty, "nightmare");
    Load();
    // A saved name that matches no mode or difficulty falls back to the default instead of failing
    // the load.
    EXPECT_EQ(MatchSettings::Mode(), GameMode::Classic);
    EXPECT_EQ(MatchSettings::Difficulty(), "normal");
}

}  // namespace
}  // namespace mega::test
