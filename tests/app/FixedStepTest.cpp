// The windowed game's clock: real time of any rhythm becomes whole frames of the headless frame
// length, and stepping by it plays exactly the headless match of the same seed and script.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "app/FrameClock.hpp"
#include "app/HeadlessRunner.hpp"
#include "match/UserData.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/services/AnalyticsClient.hpp"
#include "platform/storage/PersistentStore.hpp"
#include "platform/tween/TweenEngine.hpp"
#include "platform/window/Input.hpp"
#include "support/ScratchDir.hpp"

namespace mega {
namespace {

constexpr double kStep = HeadlessRunner::kFrameDelta;

TEST(FrameClockTest, RealTimeOfAnyRhythmBecomesWholeFrames) {
    struct Case {
        const char* what;
        double realDelta;
        double jitter;  // added and taken away on alternate frames
        int calls;
        int expectedFrames;
        bool steady;  // the same number of frames on every call
    };
    const Case cases[] = {
        {"a display at the frame rate steps once per frame", kStep, 0, 600, 600, true},
        {"half a millisecond of jitter still steps once per frame", kStep, 0.0005, 600, 600, true},
        {"a 144 Hz display steps on some frames only", 1.0 / 144, 0, 1440, 600, false},
        {"a 30 Hz display steps twice per frame", 1.0 / 30, 0, 300, 600, true},
        {"a stall is slowed down, not caught up", 2.0, 0, 3, 18, true},
    };
    for (const Case& c : cases) {
        FrameClock clock(kStep, 0.1);
        int frames = 0, most = 0, fewest = 1 << 30;
        for (int i = 0; i < c.calls; ++i) {
            const int n = clock.Advance(c.realDelta + (i % 2 ? c.jitter : -c.jitter));
            frames += n;
            most = std::max(most, n);
            fewest = std::min(fewest, n);
        }
        EXPECT_NEAR(frames, c.expectedFrames, 1) << c.what;
        if (c.steady) {
            EXPECT_EQ(most, fewest) << c.what;
        }
    }
}

TEST(FrameClockTest, NothingComesFromTimeThatDidNotPass) {
    FrameClock clock(kStep, 0.1);
    EXPECT_EQ(clock.Advance(0), 0);
    EXPECT_EQ(clock.Advance(-1), 0);
    EXPECT_EQ(clock.Advance(std::nan("")), 0);
    EXPECT_EQ(clock.Advance(0.5 * kStep), 0);
    clock.Reset();
    EXPECT_EQ(clock.Advance(0.5 * kStep), 0) << "a reset forgets the half frame carried";
}

// One run of the game in this process, set up as main() sets it up.
class GameRun {
public:
    GameRun(const std::string& dataDir, const std::string& script) {
        Time::Reset();
        Input::Reset();
        // What a fresh process starts from: no cached stage data, the tween shakes' own numbers
        // from their first draw.
        Resources::UnloadAll();
        StageLoader::ClearPrefabCache();
        TweenEngine::Global().SetSeed(std::mt19937::default_seed);
        UserData::LevelCount = 1;
        Random::InitState(options_.seed = 4);
        StageLoader::SetAssetsRoot(MEGASTOMP_ASSETS_DIR);
        Resources::SetRoot(MEGASTOMP_ASSETS_DIR);
        PersistentStore::SetCurrent(PersistentStore::OpenInMemory());
        AnalyticsClient::SetCurrent(std::make_unique<AnalyticsClient>(""));
        options_.headless = true;
        options_.reportFile = dataDir + "/report.json";
        engine_.LoadStage(options_.stage);
        auto input = std::make_unique<InputScript>();
        std::string error;
        EXPECT_TRUE(input->Parse(script, "match.txt", error)) << error;
        runner_ = std::make_unique<HeadlessRunner>(engine_, options_, std::move(input));
    }
    ~GameRun() {
        runner_.reset();
        AnalyticsClient::SetCurrent(nullptr);
        PersistentStore::SetCurrent(nullptr);
        Input::Reset();
    }
    HeadlessRunner& runner() { return *runner_; }
    // The match as the report tells it; the timings are the only figures allowed to differ.
    std::string Matches() const { return runner_->recorder().Matches().Dump(); }

private:
    AppOptions options_;
    Engine engine_;
    std::unique_ptr<HeadlessRunner> runner_;
};

TEST(FixedStepTest, SteppingByTheWindowedClockPlaysTheHeadlessMatch) {
    const std::string script = "at 1 click btn_Play\nat 2 stick 0.7 0.7\nat 15 stick -1 0.2\nat 30 stick 0 -1\n"
                               "at 45 stick 0.4 0.9\nat 64 quit\n";
    test::ScratchDir dir;
    std::string headless;
    {
        GameRun run(dir.Path().string(), script);
        EXPECT_EQ(run.runner().Run(), 0);
        headless = run.Matches();
    }
    std::string windowed;
    {
        GameRun run(dir.Path().string(), script);
        // Frames of an uneven display: quick ones, slow ones and the odd stall.
        FrameClock clock(kStep, 0.1);
        const double rhythm[] = {0.004, 0.016, 0.031, 0.009, 0.017, 0.25, 0.002, 0.045};
        for (int i = 0; !run.runner().ShouldStop(); ++i) {
            const int frames = clock.Advance(rhythm[i % 8]);
            for (int f = 0; f < frames && !run.runner().ShouldStop(); ++f) run.runner().StepFrame();
        }
        windowed = run.Matches();
    }
    ASSERT_NE(headless.find("\"endReason\""), std::string::npos) << "the match finished: " << headless;
    EXPECT_EQ(windowed, headless);
}

}  // namespace
}  // namespace mega
