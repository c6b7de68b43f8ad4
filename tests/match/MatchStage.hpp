/*
 * Builds a whole match stage as JSON text and runs tests on it. The string helpers return
 * fragments that MatchStageJson and RivalTemplate splice into finished documents, tied together by
 * string ids: a helper that refers to an id counts on another one to declare it. MatchTest::SetUp
 * points the process-wide clock, random seed, save store, asset roots and current scene at
 * test-owned ones. A test then calls Load, which writes the rival template, loads the stage and
 * runs one frame; until then game, player and bots are null. TearDown undoes the redirection while
 * the scene member is still alive.
 */
#pragma once
// A small but complete stage for match tests: the level table, saved data, sound, the four
// panels, the store, the player's monster with its name tag, a rival generator with spawn points
// and the rival template, the crowd and unit generators, the stage switcher and the match
// controller. The rival template is written to a scratch assets folder, as a real one would be.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "characters/Bot.hpp"
#include "characters/Character.hpp"
#include "match/GameManager.hpp"
#include "match/MatchSettings.hpp"
#include "match/UserData.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/storage/PersistentStore.hpp"
#include "population/BotGenerator.hpp"

namespace mega::test {

// Every level needs 10 experience; scale and speed grow with the level.
inline std::string LevelTable(int levels) {
    // Rows are joined without brackets, so zero levels give "[]". Two levels give mainDamage 1 and
    // 2, speed 5 and 6, and characterScale 2 and 3.
    std::string rows;
    for (int level = 1; level <= levels; ++level) {
        if (!rows.empty()) rows += ", ";
        rows += "{\"mainDamage\": " + std::to_string(level) + ", \"additionalDamage\": 1, \"speed\": " +
                std::to_string(4 + level) + ", \"dashForce\": 2, \"experienceToNextLevel\": 10, " +
                "\"characterScale\": " + std::to_string(1 + level) + "}";
    }
    return "[" + rows + "]";
}

// A monster's parts on one object, its additional damager and name tag in children, shared by
// player and rivals. The body has no attack collider: match tests decide deaths themselves.
inline std::string MonsterComponents(const std::string& id, const std::string& kind, const std::string& extra,
                                     const std::string& levelsId) {
    // A bare reference names the object and leaves the component to the field that receives it;
    // the lambda below also names the component, as in {"ref": "player", "component":
    // "Transform"}.
    const std::string self = R"({"ref": ")" + id + R"("})";
    auto on = [&](const std::string& type) { return R"({"ref": ")" + id + R"(", "component": ")" + type + R"("})"; };
    // The result is a comma-separated run of components without the enclosing brackets, so a
    // caller can append more after it. The extra text lands inside the first component, after its
    // last field, and so must be empty or start with a comma. The ids ending in -tag, -tag-ring
    // and -tail are referred to here but declared by NameTag and TailDamager, which the caller
    // must add with the same id.
    return R"({"type": ")" + kind + R"(", "growth": )" + self + R"(, "characterUI": {"ref": ")" + id +
           R"(-tag"}, "moneyStorage": )" + self + R"(, "rescaler": )" + self + R"(, "dash": )" + self +
           R"(, "characterAnimationManager": )" + self + R"(, "characterSkin": )" + self +
           R"(, "enableSetter": )" + self + R"(, "fightGloves": )" + self + R"(, "characterController": )" + self +
           R"(, "damager": )" + self + R"(, "additionalDamager": {"ref": ")" + id + R"(-tail"})" + extra +
           R"(}, {"type": "Growth", "levelsDataStorage": {"ref": ")" + levelsId +
           R"("}}, {"type": "MoneyStorage"}, {"type": "Rescaler", "currentTransform": )" + on("Transform") +
           R"(}, {"type": "CharacterController"}, {"type": "EnableSetter"}, {"type": "Dash", "controller": )" + self +
           R"(}, {"type": "Damager"}, {"type": "FightGlove"}, {"type": "FightGloves", "rightGlove": )" + self +
           R"(}, {"type": "Animator", "layers": [{"name": "Base", "states": [{"name": "Idle", "length": 1}]},
               {"name": "Attack", "states": [{"name": "Empty", "length": 1}]}]},
           {"type": "CharacterAnimationManager", "characterController": )" + self + R"(, "animator": )" + self +
           R"(}, {"type": "MeshRenderer", "mesh": "Monster"}, {"type": "CharacterSkin", "skinnedMeshRenderer": )" +
           self + R"(, "circles": [{"ref": ")" + id + R"(-tag-ring"}]})";
}

// The second damager of a monster, for its tail's strikes.
inline std::string TailDamager(const std::string& id) {
    // The -tail suffix has to match the additionalDamager reference in MonsterComponents.
    return R"({"id": ")" + id + R"(-tail", "name": "Tail", "components": [{"type": "Damager"}]})";
}

// Builds the tag object with its two texts, level bar and ring as children. CharacterUI refers to
// the first three, while the ring is there for the circles of the CharacterSkin in
// MonsterComponents. The name goes into the JSON unescaped, so it must not hold a quote or a
// backslash.
inline std::string NameTag(const std::string& id, const std::string& name) {
    return R"({"id": ")" + id + R"(-tag", "name": "NameTag", "components": [{"type": "CharacterUI",
        "txt_PlayerName": {"ref": ")" + id + R"(-tag-name"}, "txt_PlayerLevel": {"ref": ")" + id +
           R"(-tag-level"}, "img_LevelProgress": {"ref": ")" + id + R"(-tag-bar"}}],
      "children": [
        {"id": ")" + id + R"(-tag-name", "name": "txt_PlayerName", "components": [{"type": "Text", "text": ")" +
           name + R"("}]},
        {"id": ")" + id + R"(-tag-level", "name": "txt_PlayerLevel", "components": [{"type": "Text"}]},
        {"id": ")" + id + R"(-tag-bar", "name": "img_LevelProgress", "components": [{"type": "Image"}]},
        {"id": ")" + id + R"(-tag-ring", "name": "Ring", "components": [{"type": "Image"}]}]})";
}

// One root object whose references all stay inside the template: the rival carries its own
// LevelsDataStorage and passes its own id as levelsId, where the player uses the stage's "levels"
// object. The extra fields hook up the three components that a rival has and the player lacks,
// which are appended after the shared ones.
inline std::string RivalTemplate(int levels) {
    return R"({"id": "rival", "name": "Rival", "components": [)" +
           MonsterComponents("rival", "Bot", R"(, "experienceAutoUpper": {"ref": "rival"}, "botAI": {"ref": "rival"},
               "cameraVisibilityChecker": {"ref": "rival"})", "rival") +
           R"(, {"type": "LevelsDataStorage", "levelDatas": )" + LevelTable(levels) +
           R"(}, {"type": "ExperienceAutoUpper", "baseCharacter": {"ref": "rival", "component": "Bot"}},
              {"type": "BotAI", "characterController": {"ref": "rival"}}, {"type": "CameraVisibilityChecker"}],
      "children": [)" + NameTag("rival", "") + ", " + TailDamager("rival") + "]}";
}

// Puts the Canvas and the panel's component on one object, so the canvas field refers back to the
// panel's own id. The fields text continues that component and must be empty or start with a
// comma. The children text is a bare list of objects, and when it is empty the whole "children"
// key is left out.
inline std::string Panel(const std::string& id, const std::string& type, const std::string& fields,
                         const std::string& children = "") {
    return R"({"id": ")" + id + R"(", "name": ")" + type + R"(", "components": [{"type": "Canvas"},
        {"type": ")" + type + R"(", "canvas": {"ref": ")" + id + "\"}" + fields + "}]" +
           (children.empty() ? "" : ", \"children\": [" + children + "]") + "}";
}

// Places the points in a row along x at z = 5: a count of 3 gives x = 10, 20 and 30. A count of 0
// gives an empty string, which the caller's brackets turn into an empty children list.
inline std::string SpawnPoints(int count) {
    std::string points;
    for (int i = 0; i < count; ++i) {
        // The separator goes before the second and later points, since JSON allows no trailing
        // comma.
        if (i) points += ", ";
        points += R"({"name": "BotSpawnPoint", "position": [)" + std::to_string(10 * (i + 1)) +
                  R"(, 0, 5], "components": [{"type": "BotSpawnPoint"}]})";
    }
    return points;
}

// Joins all stage objects into one document. The ids are a contract with the tests: Load looks up
// "game", "player" and "bots", and renaming one also breaks the references between objects here.
// The levels count sizes the player's table; the rivals' table comes from the template and needs
// the same count to match. The game time is printed with six decimals, so 60 becomes 60.000000,
// still a valid JSON number. The player starts at the origin, away from its single spawn point at
// (3, 0, -4), so a move to that point shows.
inline std::string MatchStageJson(int spawnPoints, int levels, float gameTime, bool clearOnAwake = false) {
    return std::string(R"({"settings": {"fixedDeltaTime": 0.02, "nextStage": "Level 2"}, "objects": [
      {"id": "levels", "name": "LevelsDataStorage",
       "components": [{"type": "LevelsDataStorage", "levelDatas": )") + LevelTable(levels) + R"(}]},
      {"id": "saves", "name": "LoaderSaver", "components": [{"type": "LoaderSaver", "isClearOnAwake": )" +
           (clearOnAwake ? "true" : "false") + R"(}]},
      {"id": "audio", "name": "AudioManager",
       "components": [{"type": "AudioManager", "background": {"ref": "audio-music"},
                       "levelUp": {"ref": "audio-levelUp"}, "voices": [{"ref": "audio-voice"}]}],
       "children": [
         {"id": "audio-music", "name": "Music", "components": [{"type": "AudioSource", "clip": "music", "loop": true}]},
         {"id": "audio-levelUp", "name": "LevelUp", "components": [{"type": "AudioSource", "clip": "levelUp"}]},
         {"id": "audio-voice", "name": "Voice", "components": [{"type": "AudioSource", "clip": "voice"}]}]},
      {"id": "camera", "name": "Main Camera", "position": [0, 30, -20], "components": [{"type": "Camera"}]},
      {"id": "ui", "name": "UI", "components": [{"type": "UIController", "gameMenu": {"ref": "ui-game"},
          "startGameMenu": {"ref": "ui-start"}, "gameResultMenu": {"ref": "ui-results"}, "skinStore": {"ref": "ui-skins"}}],
       "children": [)" +
           Panel("ui-start", "StartGameMenu", R"(, "inp_Name": {"ref": "ui-start-name"})",
                 R"({"id": "ui-start-name", "name": "inp_Name", "components": [{"type": "InputField"}]})") +
           ", " +
           Panel("ui-game", "GameMenu", R"(, "txt_TimerValue": {"ref": "ui-game-timer"})",
                 R"({"id": "ui-game-timer", "name": "txt_TimerValue", "components": [{"type": "Text"}]})") +
           ", " +
           Panel("ui-results", "GameResultMenu", R"(, "txt_Reward": {"ref": "ui-results-reward"},
                 "txt_TotalMoney": {"ref": "ui-results-total"})",
                 R"({"id": "ui-results-reward", "name": "txt_Reward", "components": [{"type": "Text"}]},
                    {"id": "ui-results-total", "name": "txt_TotalMoney", "components": [{"type": "Text"}]})") +
           ", " + Panel("ui-skins", "SkinStore", "") + R"(]},
      {"id": "store", "name": "StoreManager", "components": [{"type": "StoreManager",
          "power": {"Price": 100, "AddPriceForLevel": 50, "MultiplicationForLevel": 0.25},
          "growth": {"Price": 100, "AddPriceForLevel": 50, "MultiplicationForLevel": 0.5},
          "speed": {"Price": 100, "AddPriceForLevel": 50, "MultiplicationForLevel": 0.1},
          "loaderSaver": {"ref": "saves"}, "uiController": {"ref": "ui"}, "audioManager": {"ref": "audio"}}]},
      {"id": "player", "name": "PlayerMonster", "components": [)" +
           MonsterComponents("player", "Character", R"(, "audioManager": {"ref": "audio"},
               "thirdPersonController": {"ref": "player"},
               "currentTransform": {"ref": "player", "component": "Transform"})",
                             "levels") + R"(, {"type": "ThirdPersonLocomotion"}],
       "children": [)" + NameTag("player", "Player") + ", " + TailDamager("player") + R"(]},
      {"id": "playerSpawn", "name": "PlayerSpawner", "components": [{"type": "PlayerSpawner",
          "player": {"ref": "player", "component": "Transform"},
          "spawnPoints": [{"ref": "playerSpawn-a", "component": "Transform"}]}],
       "children": [{"id": "playerSpawn-a", "name": "PlayerSpawnPoint", "position": [3, 0, -4]}]},
      {"id": "bots", "name": "BotGenerator", "components": [{"type": "BotGenerator",
          "botSkins": [{"Name": "Brontaur_D", "Cost": 500}], "botTemplate": "templates/Rival.json",
          "botNames": ["Rex"], "mainCamera": {"ref": "camera"}, "audioManager": {"ref": "audio"},
          "player": {"ref": "player", "component": "Character"}}],
       "children": [)" + SpawnPoints(spawnPoints) + R"(]},
      {"id": "crowds", "name": "StickmansGenerator", "components": [{"type": "StickmansGenerator"}]},
      {"id": "units", "name": "NPCGenerator", "components": [{"type": "NPCGenerator"}]},
      {"id": "switcher", "name": "LevelSwitcher", "components": [{"type": "LevelSwitcher", "nextLevel": "Level2"}]},
      {"id": "game", "name": "GameManager", "components": [{"type": "GameManager",
          "uiController": {"ref": "ui"}, "gameTimeForSecond": )" +
           std::to_string(gameTime) + R"(, "character": {"ref": "player", "component": "Character"},
          "botGenerator": {"ref": "bots"}, "loaderSaver": {"ref": "saves"}, "stickmansGenerator": {"ref": "crowds"},
          "npcGenerator": {"ref": "units"}, "levelSwitcher": {"ref": "switcher"}, "storeManager": {"ref": "store"},
          "audioManager": {"ref": "audio"}}]}
    ]})";
}

// Runs the end of a rival's death animation, the way the animation manager will.
struct DeathEnd : Bot {
    // No DeathEnd object is made: the struct exists for its access rights as a class derived from
    // Bot, and the call acts on the bot passed in.
    static void Run(Bot& bot) {
        // Naming the member through DeathEnd satisfies the access check even for a protected
        // member. The resulting pointer still belongs to the class that declares the member, so it
        // can be applied to a plain Bot.
        auto end = &DeathEnd::OnAnimationDeathEnd;
        (bot.*end)();
    }
};

// Fixture that gives one test its own scene, saves and assets folder. SetUp and TearDown mirror
// each other, so a global redirected in one needs its counterpart in the other.
class MatchTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.25f;  // exact in binary, under the engine's frame cap

    void SetUp() override {
        Time::Reset();
        // A fixed seed makes random choices repeat from run to run.
        Random::InitState(7);
        // SetCurrent hands back the store it replaces, and the fixture owns it until TearDown
        // returns it. Saves made by the test stay in memory.
        previousStore_ = PersistentStore::SetCurrent(PersistentStore::OpenInMemory());
        // Must be read before SetAssetsRoot below overwrites it.
        previousRoot_ = StageLoader::AssetsRoot();
        // The process id and the test name keep tests that run in parallel processes out of each
        // other's folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("megastomp-match-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "templates");
        std::filesystem::create_directories(dir_ / "Resources/Skins");
        StageLoader::SetAssetsRoot(dir_.string());
        Resources::SetRoot(dir_.string());
        // The rival template has the same relative path in all these tests but its content depends
        // on the levels passed to Load, so a prefab cached earlier must not be reused.
        StageLoader::ClearPrefabCache();
        Scene::SetCurrent(&scene);
        UserData::LevelCount = 1;
        MatchSettings::Reset();
        // LevelEnded is static and outlives the fixture, and the handler captures this, so the
        // token is kept for unsubscribing.
        levelEndedToken_ = GameManager::LevelEnded.Subscribe([this](bool first) { levelEnded.push_back(first); });
    }

    void TearDown() override {
        // Comes first so that nothing fired while the stage is taken down is recorded in
        // levelEnded.
        GameManager::LevelEnded.Unsubscribe(levelEndedToken_);
        scene.DestroyAll();
        // This last frame runs while the scene is still current and the in-memory store is still
        // in place, so a save made during teardown does not reach the previous store.
        scene.Tick(kFrame);
        // The current scene is a raw pointer to a member of this fixture and must be cleared
        // before the fixture is destroyed.
        Scene::SetCurrent(nullptr);
        StageLoader::ClearPrefabCache();
        StageLoader::SetAssetsRoot(previousRoot_);
        Resources::SetRoot(previousRoot_);
        Resources::UnloadAll();
        // Ownership moves back to the global slot, and the in-memory store that comes out is
        // dropped at once with its data.
        PersistentStore::SetCurrent(std::move(previousStore_));
        // Waits until both roots point elsewhere, so nothing is looked up in the deleted folder.
        std::filesystem::remove_all(dir_);
        Time::Reset();
        MatchSettings::Reset();
    }

    // Loads the stage and runs its first frame (the start menu is up).
    void Load(int spawnPoints = 5, int levels = 15, float gameTime = 60) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the stage that names it is loaded. The rivals get as many levels as
        // the player.
        std::ofstream(dir_ / "templates/Rival.json") << RivalTemplate(levels);
        // The stage is passed as text, and no match.json is written to the scratch folder.
        StageLoader::LoadStageText(scene, MatchStageJson(spawnPoints, levels, gameTime), "match.json");
        // The lookups are not checked for null, so an id changed in MatchStageJson crashes here
        // rather than failing an expectation.
        game = scene.FindById("game")->GetComponent<GameManager>();
        player = scene.FindById("player")->GetComponent<Character>();
        bots = scene.FindById("bots")->GetComponent<BotGenerator>();
        scene.Tick(kFrame);
    }

    // Four frames are exactly one second, so Frames(240) spans the default game time of 60
    // seconds. Load has already run one frame before this.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(kFrame);
    }

    // Asks for the current store on each call, which between SetUp and TearDown is the in-memory
    // one.
    PersistentStore& Store() { return PersistentStore::Current(); }

    Scene scene{"Level 1"};
    // These three point into the scene, which owns the objects; they are null before Load.
    GameManager* game = nullptr;
    Character* player = nullptr;
    BotGenerator* bots = nullptr;
    // The flags passed to LevelEnded, in the order they arrived, so a test can check both their
    // values and how often the event fired.
    std::vector<bool> levelEnded;

private:
    std::unique_ptr<PersistentStore> previousStore_;
    std::string previousRoot_;
    std::filesystem::path dir_;
    Event<bool>::Token levelEndedToken_ = 0;
};

}  // namespace mega::test
