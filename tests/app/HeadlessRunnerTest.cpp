// The runner's report counts game time: frames run while the game is paused add nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"

namespace mega {
namespace {

namespace fs = std::filesystem;

// Steps a runner over a one-object stage for 240 frames, the middle 120 at time scale 0, then
// reads back the JSON report and compares its frames with its seconds. Time and the assets root
// are process-wide, so both are set before the stage loads and put back once the engine's scope
// has ended.
TEST(HeadlessRunnerTest, TheReportsSecondsAreGameTimeNotFramesTimesTheDelta) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("megastomp-runner-" + std::to_string(::getpid()));
    fs::create_directories(dir / "stages");
    std::ofstream(dir / "stages" / "Empty.json") << R"({"objects": [{"id": "a", "name": "A"}]})";
    std::string previousRoot = StageLoader::AssetsRoot();
    StageLoader::SetAssetsRoot(dir.string());
    Time::Reset();
    {
        Engine engine;
        engine.LoadStage("Empty");
        AppOptions options;
        options.reportFile = (dir / "report.json").string();
        HeadlessRunner runner(engine, options, nullptr);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) runner.StepFrame();
        };
        frames(60);             // one second
        Time::SetTimeScale(0);  // stopped for two seconds of frames
        frames(120);
        Time::SetTimeScale(1);
        frames(60);             // another second
        ASSERT_TRUE(runner.WriteReport());
    }
    Time::Reset();
    StageLoader::SetAssetsRoot(previousRoot);
    auto report = nlohmann::json::parse(std::ifstream(dir / "report.json"));
    // Paused frames still count here: 60 + 120 + 60 = 240. Multiplied by the delta they would give
    // 4 seconds, not 2.
    EXPECT_EQ(report["frames"], 240);
    EXPECT_NEAR(report["seconds"].get<double>(), 2.0, 1e-3);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mega
