// Whole matches through the real binary on the real stages: saved money, results and the
// analytics queue, as a player's device would hold them after playing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/CommandLine.hpp"
#include "platform/storage/PersistentStore.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("megastomp-e2e-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the game headless; returns its exit code. The report lands in report.json.
    int Run(const std::string& script, const std::string& extra = "") {
        std::ofstream(dir_ / "input.txt") << script;
        return RunWith("--input \"" + (dir_ / "input.txt").string() + "\" " + extra);
    }
    int RunWith(const std::string& args, const std::string& dataDir = "data", const std::string& report = "report.json") {
        std::string command = std::string("\"") + MEGASTOMP_BINARY + "\" --headless --assets \"" +
                              MEGASTOMP_ASSETS_DIR + "\" --data-dir \"" + (dir_ / dataDir).string() + "\" --report \"" +
                              (dir_ / report).string() + "\" " + args + " > \"" + (dir_ / "out.txt").string() + "\" 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    json Report(const std::string& name = "report.json") const { return json::parse(std::ifstream(dir_ / name)); }
    std::string Output() const { return Slurp(dir_ / "out.txt"); }
    json Saves() const {
        std::string command = std::string("\"") + MEGASTOMP_BINARY + "\" --print-saves --data-dir \"" +
                              (dir_ / "data").string() + "\" > \"" + (dir_ / "saves.json").string() + "\"";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return json::parse(std::ifstream(dir_ / "saves.json"));
    }
    std::vector<json> Analytics() const {
        std::vector<json> events;
        std::istringstream lines(Slurp(dir_ / "data" / "analytics.jsonl"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) events.push_back(json::parse(line));
        return events;
    }

    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
};

// Press Play, let the 60 s clock run out, stop on the results screen.
constexpr const char* kOneMatch = "at 1 click btn_Play\nat 66 quit\n";

TEST_F(EndToEnd, BothStagesPlayATimedMatchAndPayTheReward) {
    for (const char* stage : {"Level 1", "Level 2"}) {
        SCOPED_TRACE(stage);
        fs::remove_all(dir_ / "data");
        // The monster stands idle at the start for the whole minute; on this seed no rival happens
        // on it and eats it first, in GCC and clang builds alike (a run is the same for the same
        // seed and build, but any change to how the city plays out may need another).
        ASSERT_EQ(Run(kOneMatch, std::string("--seed 17 --stage \"") + stage + "\""), 0) << Output();
        json report = Report();
        ASSERT_EQ(report["matches"].size(), 1u) << report.dump(1);
        const json& match = report["matches"][0];
        EXPECT_EQ(match["stage"], stage);
        EXPECT_EQ(match["endReason"], "timer") << "the idle monster was eaten: pick another seed";
        ASSERT_EQ(match["results"].size(), 6u);
        int players = 0;
        for (size_t i = 0; i < 6; ++i) {
            players += match["results"][i]["IsPlayer"].get<bool>() ? 1 : 0;
            if (i) {
                EXPECT_GE(match["results"][i - 1]["Experience"], match["results"][i]["Experience"]);
            }
        }
        EXPECT_EQ(players, 1);
        EXPECT_EQ(match["totalMoney"], match["reward"]);
        EXPECT_EQ(Saves()["TotalMoney"], match["reward"]);
    }
}

TEST_F(EndToEnd, SecondMatchAddsToTheSavedMoneyAndQueuesLevelEvents) {
    ASSERT_EQ(Run(kOneMatch), 0) << Output();
    int first = Report()["matches"][0]["reward"];
    ASSERT_EQ(Run(kOneMatch), 0) << Output();
    json second = Report()["matches"][0];
    EXPECT_EQ(second["totalMoney"].get<int>(), first + second["reward"].get<int>());
    EXPECT_EQ(Saves()["TotalMoney"], second["totalMoney"]);

    std::vector<std::string> names;
    for (const json& e : Analytics()) names.push_back(e.value("event", ""));
    EXPECT_EQ(names, (std::vector<std::string>{"level_start", "level_finish", "level_start", "level_finish"}));
}

TEST_F(EndToEnd, TypedNameIsSavedAndShownInTheResults) {
    ASSERT_EQ(Run("at 0.5 clear inp_Name\nat 0.6 type inp_Name Zoë\nat 1 click btn_Play\nat 66 quit\n"), 0)
        << Output();
    EXPECT_EQ(Saves()["LastName"], "Zoë");
    bool found = false;
    json report = Report();
    for (const json& row : report["matches"][0]["results"]) {
        if (row["IsPlayer"].get<bool>()) found = row["Name"] == "Zoë";
    }
    EXPECT_TRUE(found);
}

TEST_F(EndToEnd, NamedPlayerPlaysBothStagesInARow) {
    ASSERT_EQ(Run("at 0.5 clear inp_Name\nat 0.6 type inp_Name Rex the Great\nat 1 click btn_Play\n"
                  "at 66 click btn_Next\nat 68 click btn_Play\nat 133 quit\n"),
              0)
        << Output();
    json report = Report();
    ASSERT_EQ(report["matches"].size(), 2u) << report.dump(1);
    EXPECT_EQ(report["matches"][0]["stage"], "Level 1");
    EXPECT_EQ(report["matches"][1]["stage"], "Level 2");
    json saves = Saves();
    EXPECT_EQ(saves["LastName"], "Rex the Great");
    EXPECT_EQ(saves["LevelCount"], 3);
    EXPECT_EQ(saves["TotalMoney"].get<int>(),
              report["matches"][0]["reward"].get<int>() + report["matches"][1]["reward"].get<int>());

    std::vector<std::pair<std::string, int>> events;
    for (const json& e : Analytics()) events.push_back({e["event"], e["params"]["level_number"]});
    EXPECT_EQ(events, (std::vector<std::pair<std::string, int>>{
                          {"level_start", 1}, {"level_finish", 1}, {"level_start", 2}, {"level_finish", 2}}));
}

TEST_F(EndToEnd, UpgradesAndASkinAreBoughtWithSavedMoney) {
    {
        auto store = mega::PersistentStore::Open((dir_ / "data").string());
        store->SetInt("TotalMoney", 10000);
        store->Flush();
    }
    // The store opens on the first skin by name, which is not owned yet.
    ASSERT_EQ(Run("at 0.5 click btn_BuyPower\nat 0.7 click btn_BuyPower\nat 1 click btn_Skins\n"
                  "at 1.4 click btn_Buy\nat 1.6 click btn_Back\nat 2 quit\n"),
              0)
        << Output();
    json saves = Saves();
    EXPECT_EQ(saves["PowerLevel"], 3);
    std::string bought;
    for (auto& [key, value] : saves.items()) {
        if (value.is_number() && value == 1 && key.rfind("Brontaur_", 0) == 0 && key != "Brontaur_D") bought = key;
    }
    ASSERT_FALSE(bought.empty()) << saves.dump(1);
    EXPECT_EQ(saves["CurrentSkin"], bought);
    // Power at levels 1 and 2, then one skin, at the stage's prices.
    EXPECT_EQ(saves["TotalMoney"], 10000 - 200 - 350 - 500);
}

// An autoplayed match with the growth upgrade bought twice: the player's earnings by source add up
// exactly to its unscaled experience and to the match money, and the report tells what the city,
// its people and the rivals went through.
TEST_F(EndToEnd, AutoplayedMatchReportsEarningsThatAddUpAndWhatTheCityWentThrough) {
    {
        auto store = mega::PersistentStore::Open((dir_ / "data").string());
        store->SetInt("TotalMoney", 10000);
        store->Flush();
    }
    ASSERT_EQ(Run("at 0.2 click btn_BuyGrowth\nat 0.3 click btn_BuyGrowth\n", "--autoplay --seed 3"), 0) << Output();
    ASSERT_EQ(Saves()["GrowthLevel"], 3);
    json report = Report();
    ASSERT_EQ(report["matches"].size(), 1u) << report.dump(1);
    const json& match = report["matches"][0];
    const json& player = match["player"];

    int experience = 0, money = 0;
    std::set<std::string> sources;
    for (const auto& [source, earning] : player["earnings"].items()) {
        sources.insert(source);
        experience += earning["experience"].get<int>();
        money += earning["money"].get<int>();
    }
    EXPECT_EQ(sources, (std::set<std::string>{"buildings", "props", "kills", "stickmen", "units"}));
    EXPECT_EQ(experience, player["experience"].get<int>()) << player.dump(1);
    EXPECT_EQ(money, match["reward"].get<int>()) << player.dump(1);
    json playerRow;
    for (const json& row : match["results"])
        if (row["IsPlayer"].get<bool>()) playerRow = row;
    EXPECT_EQ(playerRow["Experience"], player["experience"]);
    EXPECT_EQ(player["level"], match["playerLevel"]);
    EXPECT_EQ(player["kills"].get<int>() * 200, player["earnings"]["kills"]["experience"].get<int>());

    ASSERT_EQ(match["rivals"].size(), 5u);
    for (const json& rival : match["rivals"])
        EXPECT_LE(rival["trickleExperience"].get<int>(), rival["experience"].get<int>()) << rival.dump();
    const json& city = match["city"];
    EXPECT_GT(city["propsBroken"].get<int>(), 0) << city.dump();
    EXPECT_LE(city["buildingsReturned"].get<int>(), city["buildingsDestroyed"].get<int>());
    const json& population = match["population"];
    for (const char* key : {"stickmenCrushed", "unitsKilled", "vehiclesWrecked", "crewDropped", "unitsAlive",
                            "stickmenAlive"})
        EXPECT_GE(population.value(key, -1), 0) << key << " in " << population.dump();
    EXPECT_LE(population["vehiclesWrecked"].get<int>(), population["unitsKilled"].get<int>());
    // Four men a vehicle; a wreck still in its one-second flight at the end has not dropped them yet.
    EXPECT_LE(population["crewDropped"].get<int>(), 4 * population["vehiclesWrecked"].get<int>());
}

TEST_F(EndToEnd, SettingsChangedInThePanelAreUsedAtTheNextLaunch) {
    ASSERT_EQ(Run("at 0.5 click btn_Settings\nat 0.6 click btn_MasterDown\nat 0.7 click btn_FrameRate\n"
                  "at 0.8 click btn_Close\nat 1 quit\n"), 0) << Output();
    json saves = Saves();
    EXPECT_EQ(saves["MasterVolume"], 70);
    EXPECT_EQ(saves["ShowFrameRate"], 1);
    // The second launch steps down from the saved volume, not from the default.
    ASSERT_EQ(Run("at 0.5 click btn_Settings\nat 0.6 click btn_MasterDown\nat 1 quit\n"), 0) << Output();
    EXPECT_EQ(Saves()["MasterVolume"], 60);
    EXPECT_EQ(Saves()["ShowFrameRate"], 1);
}

// The timeline of an autoplayed match: a start line, one line per game second, the events in time
// order and an end line that agrees with the report; every line shows all six monsters.
TEST_F(EndToEnd, TimelineFollowsTheMatchSecondBySecondAndAgreesWithTheReport) {
    ASSERT_EQ(Run("", "--autoplay --seed 4 --timeline \"" + (dir_ / "timeline.jsonl").string() + "\""), 0) << Output();
    std::vector<json> lines;
    std::istringstream in(Slurp(dir_ / "timeline.jsonl"));
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front()["event"], "start");
    EXPECT_EQ(lines.front()["monsters"][0]["experience"], 0) << "nothing is earned before Play";
    const json& end = lines.back();
    EXPECT_EQ(end["event"], "end");
    const json match = Report()["matches"][0];
    EXPECT_EQ(end["reason"], match["endReason"]);

    int seconds = 0, kills = 0;
    std::map<std::string, int> levelUps;
    double last = 0;
    for (const json& line : lines) {
        EXPECT_EQ(line["match"], 1);
        EXPECT_EQ(line["stage"], "Level 1");
        EXPECT_EQ(line["monsters"].size(), 6u) << line.dump();
        EXPECT_GE(line["time"].get<double>(), last) << line.dump();
        last = line["time"];
        if (line["event"] == "second") {
            EXPECT_EQ(line["time"], ++seconds);
        }
        if (line["event"] == "kill" && line["killer"] == match["player"]["name"]) ++kills;
        if (line["event"] == "levelUp") ++levelUps[line["monster"]];
    }
    EXPECT_EQ(seconds, static_cast<int>(end["time"].get<double>()));
    EXPECT_EQ(kills, match["player"]["kills"]);
    // Every monster's level-ups are there, one line each, and its last state is the report's.
    for (const json& monster : end["monsters"]) {
        EXPECT_EQ(levelUps[monster["name"]], monster["level"].get<int>() - 1) << monster.dump();
        bool found = false;
        for (const json& row : match["results"]) found = found || (row["Name"] == monster["name"] &&
                                                                   row["Experience"] == monster["experience"]);
        EXPECT_TRUE(found) << monster.dump();
    }
}

// With --shop the driver spends the saved money in the menu, power, speed and growth in turn,
// until the next one in turn costs more than is left.
TEST_F(EndToEnd, ShoppingDriverBuysTheUpgradesInTurn) {
    {
        auto store = mega::PersistentStore::Open((dir_ / "data").string());
        store->SetInt("TotalMoney", 1000);
        store->Flush();
    }
    ASSERT_EQ(Run("", "--autoplay idle --shop --seconds 0.3"), 0) << Output();
    json saves = Saves();
    // At the stage's prices: power, speed, growth at 200 each, then power at 350: 950 spent; the
    // next in turn, speed at 350, costs more than the 50 left.
    EXPECT_EQ(saves["PowerLevel"], 3);
    EXPECT_EQ(saves["SpeedLevel"], 2);
    EXPECT_EQ(saves["GrowthLevel"], 2);
    EXPECT_EQ(saves["TotalMoney"], 1000 - 950);
}

// The report without its timings: what two runs of one match must share byte for byte.
std::string WithoutTimings(json report) {
    report.erase("perf");
    return report.dump(1);
}

// A replay of a recorded run is the same run: its report equals the recording's, byte for byte
// but for the timings, on both stages, with purchases, an edited name and a mode and difficulty
// picked on the menu; and watching it changes no saved data.
TEST_F(EndToEnd, RecordedRunsReplayToTheSameReportOnBothStages) {
    struct Case {
        const char* stage;
        const char* script;
        const char* mode;
        const char* difficulty;
    };
    const Case cases[] = {
        {"Level 1",
         "at 0.3 click btn_BuyPower\nat 0.5 clear inp_Name\nat 0.6 type inp_Name Zoëx\nat 0.7 erase inp_Name\n"
         "at 1 click btn_Play\nat 2 stick 0.7 0.7\nat 25 stick -1 0.3\nat 45 stick 0 -1\nat 66 quit\n",
         "classic", "normal"},
        {"Level 2",
         "at 0.4 click btn_Mode\nat 0.6 click btn_Difficulty\nat 1 click btn_Play\nat 2 stick -0.6 0.8\n"
         "at 30 stick 1 0\nat 60 stick 0 1\nat 185 quit\n",
         "battle", "hard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        fs::remove_all(dir_ / "data");
        {
            auto store = mega::PersistentStore::Open((dir_ / "data").string());
            store->SetInt("TotalMoney", 1000);
            store->Flush();
        }
        const std::string replay = (dir_ / "match.replay").string();
        ASSERT_EQ(Run(c.script, std::string("--seed 9 --stage \"") + c.stage + "\" --record \"" + replay + "\""), 0)
            << Output();
        const json recorded = Report();
        ASSERT_EQ(recorded["matches"].size(), 1u) << recorded.dump(1);
        EXPECT_EQ(recorded["matches"][0]["mode"], c.mode);
        EXPECT_EQ(recorded["matches"][0]["difficulty"], c.difficulty);

        ASSERT_EQ(RunWith("--replay \"" + replay + "\"", "watcher", "replayed.json"), 0) << Output();
        EXPECT_EQ(WithoutTimings(Report("replayed.json")), WithoutTimings(recorded));
        EXPECT_FALSE(fs::exists(dir_ / "watcher" / "saves.db")) << "a replay plays on the saved data it carries";
        EXPECT_FALSE(fs::exists(dir_ / "watcher" / "analytics.jsonl"));
    }
}

TEST_F(EndToEnd, AReplayThisBuildWouldPlayOtherwiseIsRefusedWithTheReason) {
    const std::string replay = (dir_ / "match.replay").string();
    ASSERT_EQ(Run("at 1 click btn_Play\nat 3 quit\n", "--record \"" + replay + "\""), 0) << Output();
    const std::string recorded = Slurp(replay);
    struct Case {
        const char* what;
        std::string from, to;
        const char* says;
    };
    const std::string version = mega::GameVersion();
    const std::string olderSays = "recorded by megastomp 0.0.9 and this is " + version;
    const Case cases[] = {
        {"an older build", "game=" + version, "game=0.0.9", olderSays.c_str()},
        {"a newer format", "format=1", "format=2", "made by a newer build (replay format 2"},
        {"other stage data", "data=", "data=0", "other stage data"},
        {"no header", "replay ", "# replay ", "not a replay (no 'replay' header line)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = recorded;
        text.replace(text.find(c.from), c.from.size(), c.to);
        std::ofstream(replay) << text;
        fs::remove(dir_ / "replayed.json");
        EXPECT_EQ(RunWith("--replay \"" + replay + "\"", "watcher", "replayed.json"), 2);
        EXPECT_NE(Output().find(c.says), std::string::npos) << Output();
        EXPECT_FALSE(fs::exists(dir_ / "replayed.json")) << "nothing was played";
    }
}

TEST_F(EndToEnd, AReplayThatComesOutOtherwiseSaysSo) {
    const std::string replay = (dir_ / "match.replay").string();
    ASSERT_EQ(Run(kOneMatch, "--stage \"Level 2\" --record \"" + replay + "\""), 0) << Output();
    std::string text = Slurp(replay);
    const size_t check = text.find(" check ");
    ASSERT_NE(check, std::string::npos) << text;
    text[check + 7] = text[check + 7] == '0' ? '1' : '0';  // another digest than the match gives
    std::ofstream(replay) << text;
    EXPECT_EQ(RunWith("--replay \"" + replay + "\"", "watcher", "replayed.json"), 1);
    EXPECT_NE(Output().find("the replay has left its recording: match 1"), std::string::npos) << Output();
}

// The results' button keeps the match: a replay in the data folder that plays it again.
TEST_F(EndToEnd, TheResultsReplayButtonSavesTheMatchToPlayAgain) {
    ASSERT_EQ(Run("at 1 click btn_Play\nat 63 click btn_SaveReplay\nat 64 click btn_SaveReplay\nat 65 quit\n"), 0)
        << Output();
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(dir_ / "data" / "replays")) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u) << "the button saves once";
    EXPECT_EQ(saved[0].filename().string().rfind("replay-", 0), 0u) << saved[0];
    EXPECT_EQ(Slurp(saved[0]).find("SaveReplay"), std::string::npos) << "its own press is not part of the match";
    const json recorded = Report();

    ASSERT_EQ(RunWith("--replay \"" + saved[0].string() + "\"", "watcher", "replayed.json"), 0) << Output();
    EXPECT_EQ(Report("replayed.json")["matches"], recorded["matches"]);
}

TEST_F(EndToEnd, BadStageOrScriptFailsWithAClearMessage) {
    EXPECT_EQ(Run(kOneMatch, "--stage \"No Such Stage\""), 2);
    EXPECT_NE(Output().find("No Such Stage"), std::string::npos) << Output();
    EXPECT_EQ(Run("at 1 fly away\n"), 2);
    EXPECT_NE(Output().find("input.txt:1: unknown command 'fly'"), std::string::npos) << Output();
}

}  // namespace
