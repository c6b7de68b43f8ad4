// Whole matches through the real binary on the real stages: saved money, results and the
// analytics queue, as a player's device would hold them after playing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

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
        std::string command = std::string("\"") + MEGASTOMP_BINARY + "\" --headless --assets \"" +
                              MEGASTOMP_ASSETS_DIR + "\" --data-dir \"" + (dir_ / "data").string() +
                              "\" --input \"" + (dir_ / "input.txt").string() + "\" --report \"" +
                              (dir_ / "report.json").string() + "\" " + extra + " > \"" +
                              (dir_ / "out.txt").string() + "\" 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    json Report() const { return json::parse(std::ifstream(dir_ / "report.json")); }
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
        // on it and eats it first (a run is the same for the same seed, but any change to how the
        // city plays out may need another).
        ASSERT_EQ(Run(kOneMatch, std::string("--seed 2 --stage \"") + stage + "\""), 0) << Output();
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
    EXPECT_EQ(saves["TotalMoney"], 10000 - 100 - 175 - 500);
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

TEST_F(EndToEnd, BadStageOrScriptFailsWithAClearMessage) {
    EXPECT_EQ(Run(kOneMatch, "--stage \"No Such Stage\""), 2);
    EXPECT_NE(Output().find("No Such Stage"), std::string::npos) << Output();
    EXPECT_EQ(Run("at 1 fly away\n"), 2);
    EXPECT_NE(Output().find("input.txt:1: unknown command 'fly'"), std::string::npos) << Output();
}

}  // namespace
