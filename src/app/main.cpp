// megastomp: picks the headless or the windowed backend and runs the game.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"
#include "app/WindowedRunner.hpp"
#include "match/GameManager.hpp"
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

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    if (auto code = ParseCommandLine(argc, argv, options)) return *code;
    if (options.dataDir.empty()) options.dataDir = PersistentStore::DefaultDataDir();
    if (options.assetsDir.empty()) options.assetsDir = FindAssetsDir();
    if (options.printSaves) return PrintSaves(options.dataDir);
    Debug::SetVerbose(options.verbose);

    std::unique_ptr<InputScript> script;
    if (!options.inputScript.empty()) {
        script = std::make_unique<InputScript>();
        std::string error;
        if (!script->Load(options.inputScript, error)) {
            std::cerr << "megastomp: " << error << "\n";
            return 2;
        }
    }

    Random::InitState(options.seed);
    // A headless run plays matches: a stage without its controller would run an hour showing
    // nothing. Windowed, any stage can be looked at.
    if (options.headless) StageLoader::RequireInEveryStage(DemangledTypeName(typeid(GameManager)));
    StageLoader::SetAssetsRoot(options.assetsDir);
    Resources::SetRoot(options.assetsDir);
    PersistentStore::SetCurrent(PersistentStore::Open(options.dataDir));
    AnalyticsClient::SetCurrent(std::make_unique<AnalyticsClient>(options.dataDir));
    ConfigureSocialSdk();

    int code = 0;
    {
        Engine engine;
        try {
            engine.LoadStage(options.stage);
        } catch (const StageError& e) {
            std::cerr << "megastomp: " << e.what() << "\n";
            return 2;
        }
        HeadlessRunner runner(engine, options, std::move(script));
        try {
            code = options.headless ? runner.Run() : RunWindowed(engine, options);
        } catch (const StageError& e) {
            std::cerr << "megastomp: " << e.what() << "\n";
            code = 2;
        }
    }
    AnalyticsClient::Current().SendBufferedEvents();
    AnalyticsClient::SetCurrent(nullptr);
    PersistentStore::SetCurrent(nullptr);
    return code;
}
