// Damaged copies of the real stage through the real binary: each is refused at load with exit 2,
// naming the file, the JSON path and what was expected, before any frame runs. Every run is
// bounded by `timeout`, so a stage that would hang fails the test instead of stalling it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Handed to the timeout command in Run. A run it stops gives exit code 124, which fails the tests
// because they expect 2.
constexpr int kTimeoutSeconds = 120;

// A file that cannot be opened reads as empty text, so a run without output fails on the expected
// message.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first component of `type` in the stage, depth first, with its JSON path.
json* FindComponent(json& object, const std::string& type, std::string& path) {
    // The contains test must come first: operator[] on a mutable json object inserts a missing
    // key, which would alter the stage under test.
    for (size_t i = 0; object.contains("components") && i < object["components"].size(); ++i) {
        json& c = object["components"][i];
        if (c.value("type", "") == type || c.value("component", "") == type) {
            // The path grows only on a match, so a failed search leaves the caller's string as it
            // was.
            path += "/components/" + std::to_string(i);
            return &c;
        }
    }
    for (size_t i = 0; object.contains("children") && i < object["children"].size(); ++i) {
        // Works on a copy of the path, taken over only if this branch holds the component; dead
        // ends leave no trace.
        std::string inner = path + "/children/" + std::to_string(i);
        if (json* found = FindComponent(object["children"][i], type, inner)) {
            path = inner;
            return found;
        }
    }
    return nullptr;
}

// Tries the top-level objects in file order and builds a JSON pointer from the root, such as
// /objects/3/children/0/components/1. The result points into the stage itself, so writing through
// it damages the stage. The case builders use it without a null test, so the type they name must
// occur in Level 1.
json* FindComponentInStage(json& stage, const std::string& type, std::string& path) {
    for (size_t i = 0; i < stage["objects"].size(); ++i) {
        std::string inner = "/objects/" + std::to_string(i);
        if (json* found = FindComponent(stage["objects"][i], type, inner)) {
            path = inner;
            return found;
        }
    }
    return nullptr;
}

// One way to spoil the stage, paired with the message it must cause. If apply leaves text empty,
// the changed json is written out; otherwise text is written instead and the json is ignored.
struct Damage {
    const char* name;
    // Damages the parsed stage (or, for text-level damage, its text); returns the expected message
    // after "Level 1.json: ".
    std::function<std::string(json& stage, std::string& text)> apply;
};

// Sets a field of the first component of `type` and expects `expected` after its path.
Damage Field(const char* name, const char* type, const char* field, json value, const char* expected) {
    // Captures by value because apply runs only when the test executes, after these parameters are
    // gone. The const char pointers stay valid because the cases pass string literals.
    return {name, [=](json& stage, std::string&) {
                std::string path;
                json* c = FindComponentInStage(stage, type, path);
                // A null value removes the key, so the case tests a missing field and not one set
                // to null.
                if (value.is_null()) c->erase(field);
                else
                    (*c)[field] = value;
                return path + "/" + field + ": " + expected;
            }};
}

// Moves the object holding the first component of `type`; `expected` follows the object's path.
Damage Moved(const char* name, const char* type, json position, const char* expected) {
    return {name, [=](json& stage, std::string&) {
                std::string path;
                FindComponentInStage(stage, type, path);
                // Cuts off the component part: /objects/2/components/0 becomes /objects/2, the
                // object whose position is changed.
                const std::string object = path.substr(0, path.find("/components"));
                stage[json::json_pointer(object)]["position"] = position;
                // No separator is added, as expected brings its own path tail: a bad coordinate is
                // reported at /position/0, a position out of range at /position.
                return object + expected;
            }};
}

// Changes one field in the first row of the level table, and expects that row's index in the
// reported path, as in /levelDatas/0/characterScale.
Damage LevelRow(const char* name, const char* field, json value, const char* expected) {
    return {name, [=](json& stage, std::string&) {
                std::string path;
                json* table = FindComponentInStage(stage, "LevelsDataStorage", path);
                (*table)["levelDatas"][0][field] = value;
                return path + "/levelDatas/0/" + field + ": " + expected;
            }};
}

// Gives each test its own assets folder, made of links to the real assets, with Level 1 left for
// the test to write. Tests declared with TEST_F have no parameter and must not call GetParam.
class DamagedStage : public ::testing::TestWithParam<Damage> {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart. A parameterized test's name contains a slash,
        // as in IsRefusedAtLoadWithItsPlace/TinyFixedStep, so dir_ is then two levels deep and
        // needs create_directories.
        dir_ = fs::temp_directory_path() / ("megastomp-damaged-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Creating a link fails if its name is taken, so leftovers of an earlier process with the
        // same id go first.
        fs::remove_all(dir_);
        const fs::path real = MEGASTOMP_ASSETS_DIR;
        fs::create_directories(assets() / "stages");
        // Links save copying, and remove_all deletes a link without following it, so TearDown
        // leaves the real assets in place.
        for (const char* part : {"templates", "Resources", "audio"}) fs::create_directory_symlink(real / part, assets() / part);
        // Level 1 gets no link: a test that wrote through one would overwrite the real stage.
        fs::create_symlink(real / "stages" / "Level 2.json", assets() / "stages" / "Level 2.json");
        stageText_ = Slurp(real / "stages" / "Level 1.json");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path assets() const { return dir_ / "assets"; }

    // Runs the game headless on the damaged assets; returns its exit code (124: timed out).
    int Run(const std::string& extra) {
        // Paths are quoted because they may hold spaces; extra is not, so it can carry several
        // arguments, such as --matches 2. The data folder lies inside dir_, where the test can
        // inspect it before TearDown removes it.
        std::string command = "timeout " + std::to_string(kTimeoutSeconds) + " \"" + MEGASTOMP_BINARY +
                              "\" --headless --autoplay --assets \"" + assets().string() + "\" --data-dir \"" +
                              (dir_ / "data").string() + "\" " + extra + " > \"" + (dir_ / "out.txt").string() +
                              "\" 2>&1";
        int status = std::system(command.c_str());
        // std::system gives a wait status, from which the exit code must be extracted; -1 stands
        // for a shell that did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() const { return Slurp(dir_ / "out.txt"); }

    fs::path dir_;
    std::string stageText_;
};

TEST_P(DamagedStage, IsRefusedAtLoadWithItsPlace) {
    json stage = json::parse(stageText_);
    std::string text;
    const std::string expected = GetParam().apply(stage, text);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game starts.
    std::ofstream(assets() / "stages" / "Level 1.json") << (text.empty() ? stage.dump() : text);
    EXPECT_EQ(Run(""), 2) << Output();
    const std::string out = Output();
    // Looks for a substring, so a case may give just the start of its message, as "line " does
    // where the rest is left open.
    EXPECT_NE(out.find("Level 1.json: " + expected), std::string::npos) << out;
    EXPECT_EQ(out.find("Results of"), std::string::npos) << "nothing was played";
    EXPECT_FALSE(fs::exists(dir_ / "data" / "analytics.jsonl")) << "no level started";
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStage,
    ::testing::Values(
        Damage{"TinyFixedStep",
               [](json& s, std::string&) {
                   s["settings"]["fixedDeltaTime"] = 1e-5;
                   return std::string("/settings/fixedDeltaTime: expected a number in [0.0001, 1], got 1e-05");
               }},
        Damage{"AgentWithoutRadius",
               [](json& s, std::string&) {
                   s["settings"]["agentRadius"] = 0;
                   return std::string("/settings/agentRadius: expected a number in [0.05, 50], got 0");
               }},
        Moved("GroundAt1e308", "BoxCollider", {1e308, 0, 0},
              "/position/0: expected a number of at most 3.40282e+38 in size, got 1e+308"),
        Moved("BuildingBeyondTheWorld", "Building", {3000, 0, 0},
              "/position: expected a position in [-2000, 2000] on each axis, got 3000"),
        Damage{"HugeCollider",
               [](json& s, std::string&) {
                   std::string path;
                   // at throws if the collider has no size, so the case cannot quietly add a field
                   // the stage never had.
                   FindComponentInStage(s, "BoxCollider", path)->at("size") = {1e7, 1, 1e7};
                   return path + ": the collider reaches";
               }},
        Field("NegativeGroundSize", "BoxCollider", "size", {-102, 1, 102}, "expected a size of at least 0 on each axis"),
        Damage{"FlatObject",
               [](json& s, std::string&) {
                   // A single number replaces the per-axis form here, and the refusal must be
                   // about its range, not its type.
                   s["objects"][0]["scale"] = 0;
                   return std::string("/objects/0/scale: expected a scale in [0.0001, 10000] on each axis, got 0");
               }},
        Damage{"NumberBeyondDouble",
               [](json&, std::string& text) {
                   // 1e400 exceeds the largest double, about 1.8e308, so no json number can hold
                   // it and the damage has to be done in the text.
                   text = Slurp(fs::path(MEGASTOMP_ASSETS_DIR) / "stages" / "Level 1.json");
                   // Hits the first 0.02 in the file, whichever field that is. If there were none,
                   // replace would throw, so Level 1 must keep one.
                   text.replace(text.find("0.02"), 4, "1e400");
                   return std::string("line ");
               }},
        Damage{"ObjectsTwentyThousandDeep",
               [](json& s, std::string& text) {
                   std::string deep;
                   // Each round opens an object and an array, so 20000 rounds nest 40000 levels,
                   // far past the limit of 128. The chain is built as text because dumping a json
                   // value that deep would recurse just as deep.
                   for (int i = 0; i < 20000; ++i) deep += "{\"children\": [";
                   for (int i = 0; i < 20000; ++i) deep += "]}";
                   text = s.dump();
                   // Skips the 11 characters of "objects":[ so that the chain becomes the first
                   // object. This relies on dump writing no spaces, and the added comma needs at
                   // least one object after it.
                   text.insert(text.find("\"objects\":[") + 11, deep + ",");
                   return std::string("values nested deeper than 128 levels");
               }},
        Field("EmptyLevelTable", "LevelsDataStorage", "levelDatas", json::array(),
              "expected a level table of at least one level"),
        Field("MissingLevelTable", "LevelsDataStorage", "levelDatas", nullptr,
              "expected a level table of at least one level"),
        LevelRow("NoExperienceToNextLevel", "experienceToNextLevel", 0, "expected a number at least 1, got 0"),
        LevelRow("ZeroCharacterScale", "characterScale", 0, "expected a number in (0, 100], got 0"),
        LevelRow("HugeCharacterScale", "characterScale", 1e30, "expected a number in (0, 100], got 1e+30"),
        Field("MatchWithoutTime", "GameManager", "gameTimeForSecond", 0, "expected a number in (0, 3600], got 0"),
        Field("MatchWithoutMonster", "GameManager", "character", nullptr, "missing required reference to BaseCharacter"),
        Field("NextNamesNoStage", "LevelSwitcher", "nextLevel", 7, "expected Level1 or Level2, got 7"),
        Damage{"NoObjects",
               [](json& s, std::string&) {
                   s["objects"] = json::array();
                   return std::string("/objects: expected a GameManager component in the stage");
               }},
        Damage{"NoMatchController",
               [](json& s, std::string&) {
                   std::string path;
                   FindComponentInStage(s, "GameManager", path);
                   // Empties the component list but keeps the object, so the stage still has
                   // objects and must be refused for lacking the GameManager alone.
                   s[json::json_pointer(path.substr(0, path.find("/components")))]["components"] = json::array();
                   return std::string("/objects: expected a GameManager component in the stage");
               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DamagedStage, AStageFileThatIsAFolderIsSaidToBeOne) {
    // On Linux a folder can be opened for reading and fails only when read, which makes this a
    // different case from a missing file.
    fs::create_directory(assets() / "stages" / "Level 1.json");
    EXPECT_EQ(Run(""), 2);
    EXPECT_NE(Output().find("Level 1.json: cannot open stage file: it is a folder"), std::string::npos) << Output();
}

TEST_F(DamagedStage, ABrokenMaterialIsRefusedWithTheStage) {
    // Removes just the link. The copy that takes its place can be edited without touching the real
    // material.
    fs::remove(assets() / "Resources");
    fs::copy(fs::path(MEGASTOMP_ASSETS_DIR) / "Resources", assets() / "Resources", fs::copy_options::recursive);
    std::ofstream(assets() / "Resources" / "Buildings" / "Building_Default.json") << R"({"color": "red"})";
    // The stage itself is undamaged, so the refusal can only come from the material.
    std::ofstream(assets() / "stages" / "Level 1.json") << stageText_;
    EXPECT_EQ(Run(""), 2);
    // The match starts at the colon, after the JSON path, so the test does not depend on which
    // component uses the material first.
    EXPECT_NE(Output().find(": material \"Buildings/Building_Default\": Resources: material "
                            "\"Buildings/Building_Default\": \"color\" must be [r, g, b] or [r, g, b, a]"),
              std::string::npos)
        << Output();
}

// Next into a stage that cannot load: the match that was played is still shown, then exit 2.
TEST_F(DamagedStage, NextIntoABrokenStageStillShowsTheFinishedMatch) {
    std::ofstream(assets() / "stages" / "Level 1.json") << stageText_;
    // The link has to go before the file is written, or the stream would follow it and overwrite
    // the real Level 2.
    fs::remove(assets() / "stages" / "Level 2.json");
    json broken = json::parse(Slurp(fs::path(MEGASTOMP_ASSETS_DIR) / "stages" / "Level 2.json"));
    broken["settings"]["fixedDeltaTime"] = 0;
    std::ofstream(assets() / "stages" / "Level 2.json") << broken.dump();
    EXPECT_EQ(Run("--matches 2"), 2);
    const std::string out = Output();
    const size_t results = out.find("Results of Level 1");
    const size_t error = out.find("Level 2.json: /settings/fixedDeltaTime: expected a number in [0.0001, 1], got 0");
    // These must be ASSERTs: npos is the largest size_t, so a missing error text would still pass
    // the order check below.
    ASSERT_NE(results, std::string::npos) << out;
    ASSERT_NE(error, std::string::npos) << out;
    // Both output streams share one file, so the offsets compare the order in which the texts
    // reached it.
    EXPECT_LT(results, error);
}

}  // namespace
