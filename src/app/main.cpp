// megastomp: picks the headless or the windowed backend and runs the game.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"
#include "app/ReplayHeader.hpp"
#include "app/WindowedRunner.hpp"
#include "match/GameManager.hpp"
#include "match/MatchSettings.hpp"
#include "platform/core/CommandLine.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/services/AnalyticsClient.hpp"
#include "platform/services/SocialSdk.hpp"
#include "platform/storage/PersistentStore.hpp"

using namespace mega;

namespace {

int PrintSaves(const std::string& dataDir) {
    // Only looking: nothing is created, moved aside or changed.
    auto store = PersistentStore::OpenForReading(dataDir);
    std::cout << store->ToJson() << "\n";
    return 0;
}

// The social SDK's application id is a setting, never part of the code.
void ConfigureSocialSdk() {
    if (const char* id = std::getenv("MEGASTOMP_SOCIAL_APP_ID"); id && *id) SocialSdk::Current().SetAppId(id);
}

std::unique_ptr<InputScript> LoadScript(const std::string& path) {
    auto script = std::make_unique<InputScript>();
    std::string error;
    if (script->Load(path, error)) return script;
    std::cerr << "megastomp: " << error << "\n";
    return nullptr;
}

// A replay plays what it recorded: its seed, stage, mode and difficulty. Any build that would
// play it otherwise refuses it, saying why.
bool PrepareReplay(const InputScript& script, const std::string& dataDigest, AppOptions& options) {
    const std::string& file = options.replayFile;
    if (!script.header()) {
        std::cerr << "megastomp: " << file << ": not a replay (no 'replay' header line); play input scripts with --input\n";
        return false;
    }
    const ReplayHeader& header = *script.header();
    std::string refusal = header.Refusal(GameVersion(), dataDigest);
    if (refusal.empty() && (!MatchSettings::ParseMode(header.mode) || !MatchSettings::IsDifficulty(header.difficulty)))
        refusal = "its mode or difficulty is not one this build plays";
    if (!refusal.empty()) {
        std::cerr << "megastomp: " << file << " cannot be replayed: " << refusal << "\n";
        return false;
    }
    options.seed = header.seed;
    options.stage = header.stage;
    options.mode = header.mode;
    options.difficulty = header.difficulty;
    return true;
}

// A replay runs on the saved data it started from, in memory, and queues no analytics: watching
// it never changes the player's progress.
void OpenSavedData(const AppOptions& options, const InputScript* script) {
    if (options.replayFile.empty()) {
        PersistentStore::SetCurrent(PersistentStore::Open(options.dataDir));
        AnalyticsClient::SetCurrent(std::make_unique<AnalyticsClient>(options.dataDir));
        return;
    }
    auto store = PersistentStore::OpenInMemory();
    script->header()->Restore(*store);
    PersistentStore::SetCurrent(std::move(store));
    AnalyticsClient::SetCurrent(std::make_unique<AnalyticsClient>(""));
}

// A run is written down when something may save it: --record, the player's SAVE REPLAY button in a
// window, or a script that may press it. A headless autoplay run without --record never saves one,
// and over many matches its recording would be all the memory it kept.
bool MaySaveAReplay(const AppOptions& options, const HeadlessRunner& runner) {
    return !options.recordFile.empty() || !options.headless || runner.hasScript();
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    if (auto code = ParseCommandLine(argc, argv, options)) return *code;
    if (options.dataDir.empty()) options.dataDir = PersistentStore::DefaultDataDir();
    if (options.printSaves) return PrintSaves(options.dataDir);
    AssetLookup assets = FindAssetsDir(AssetSearch::ForThisProcess(options.assetsDir));
    if (!assets.found) {
        std::cerr << "megastomp: " << AssetsNotFoundMessage(assets) << "\n";
        return 2;
    }
    options.assetsDir = *assets.found;
    Debug::SetVerbose(options.verbose);
    Debug::Log("assets: " + options.assetsDir);

    std::unique_ptr<InputScript> script;
    const std::string& scriptFile = options.replayFile.empty() ? options.inputScript : options.replayFile;
    if (!scriptFile.empty() && !(script = LoadScript(scriptFile))) return 2;
    const std::string dataDigest = ReplayHeader::DataDigest(options.assetsDir);
    if (!options.replayFile.empty() && !PrepareReplay(*script, dataDigest, options)) return 2;

    Random::InitState(options.seed);
    MatchSettings::Pin(MatchSettings::ParseMode(options.mode),
                       options.difficulty.empty() ? std::nullopt : std::optional<std::string>(options.difficulty));
    // A headless run plays matches: a stage without its controller would run an hour showing
    // nothing. Windowed, any stage can be looked at.
    if (options.headless) StageLoader::RequireInEveryStage(DemangledTypeName(typeid(GameManager)));
    StageLoader::SetAssetsRoot(options.assetsDir);
    Resources::SetRoot(options.assetsDir);
    OpenSavedData(options, script.get());
    ConfigureSocialSdk();
    // The run is written down from here; --record and the results' replay button save it.
    ReplayHeader recording = ReplayHeader::Capture(options.seed, options.stage, PersistentStore::Current());
    recording.data = dataDigest;

    int code = 0;
    {
        Engine engine;
        try {
            engine.LoadStage(options.stage);
        } catch (const StageError& e) {
            std::cerr << "megastomp: " << e.what() << "\n";
            return 2;
        }
        // The stage's match controller has settled the mode and difficulty the run starts with.
        recording.mode = MatchSettings::ModeName(MatchSettings::Mode());
        recording.difficulty = MatchSettings::Difficulty();
        HeadlessRunner runner(engine, options, std::move(script));
        if (MaySaveAReplay(options, runner)) runner.Record(std::move(recording));
        try {
            code = options.headless ? runner.Run() : RunWindowed(engine, options, runner);
        } catch (const StageError& e) {
            std::cerr << "megastomp: " << e.what() << "\n";
            code = 2;
        }
        if (!runner.WriteRecording() && code == 0) code = 1;
    }
    AnalyticsClient::Current().SendBufferedEvents();
    AnalyticsClient::SetCurrent(nullptr);
    PersistentStore::SetCurrent(nullptr);
    return code;
}
