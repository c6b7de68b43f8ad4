// Two stages played one after the other through the engine, as a fresh install sees them: the
// level analytics and their counter, the social SDK start-up, and the tweens of the stage left.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/GameManager.hpp"
#include "match/LevelSwitcher.hpp"
#include "match/LevelsHelper.hpp"
#include "match/MatchSettings.hpp"
#include "match/UserData.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/services/AnalyticsClient.hpp"
#include "platform/services/SocialSdk.hpp"
#include "platform/storage/PersistentStore.hpp"
#include "platform/tween/TransformTweens.hpp"
#include "platform/tween/TweenEngine.hpp"
#include "services/AnalyticsEvents.hpp"
#include "support/ScratchDir.hpp"

namespace mega {
namespace {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// Starts a long tween on its first frame whose completion must never run.
struct StageTween : Component {
    // Static, because the component is destroyed with its stage and the count has to be readable
    // after that.
    static inline int completions = 0;
    void Start() override {
        // At 1000 s the tween outlasts every test here, the longest of which plays little more
        // than 80 s. A completion could therefore only come from the tween being finished early
        // when its stage is left.
        DOMove(transform(), {0, 100, 0}, 1000).OnComplete([] { ++completions; });
    }
};
// Registration lets the stage JSON create the component by the type name "StageTween".
MEGA_REGISTER_COMPONENT(StageTween);

// Both stages share this content and differ only in where the switcher leads, so repeated calls of
// Next() go back and forth between them.
std::string StageJson(const std::string& nextLevel) {
    return R"({"objects": [
      {"id": "switcher", "name": "LevelSwitcher", "components": [{"type": "LevelSwitcher", "nextLevel": ")" +
           nextLevel + R"("}]},
      {"id": "services", "name": "Services", "components": [{"type": "AnalyticsEvents"}, {"type": "SocialSdkInitialize"}]},
      {"id": "mover", "name": "Mover", "components": [{"type": "StageTween"}]}]})";
}

// The expected level_start parameters. The level number appears three times, as level_number,
// level_count and level_loop. The order of entries matters, because the comparison is between
// sequences.
AnalyticsParams StartParams(int level, const std::string& stage, const std::string& difficulty = "normal",
                            const std::string& mode = "classic") {
    return {{"level_number", level}, {"level_name", stage},        {"level_count", level},
            {"level_diff", difficulty}, {"level_loop", level},      {"level_random", false},
            {"level_type", "normal"},  {"game_mode", mode}};
}

// A finish event repeats all the start parameters and then adds its own four at the end. Time is
// in whole seconds.
AnalyticsParams FinishParams(int level, const std::string& stage, const std::string& result, int time,
                             const std::string& difficulty = "normal", const std::string& mode = "classic") {
    AnalyticsParams params = StartParams(level, stage, difficulty, mode);
    params.insert(params.end(), {{"result", result}, {"time", time}, {"progress", 100}, {"continue", 0}});
    return params;
}

// Replaces the process-wide store, analytics client, SDK and assets root with private ones for
// each test and puts the old ones back afterwards. Tests load a stage, step the engine by hand and
// then read the queue from disk.
class LevelFlowTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.25f;  // exact in binary: times add up without drift
    static constexpr const char* kAppId = "app-id-7f3c91";

    void SetUp() override {
        ASSERT_FALSE(data.Path().empty());
        Time::Reset();
        // Static values survive from one test to the next, so the counters are set here.
        UserData::LevelCount = 1;
        StageTween::completions = 0;
        previousRoot = StageLoader::AssetsRoot();
        std::filesystem::create_directories(assets.Path() / "stages");
        WriteBytes(assets.Path() / "stages" / "Level 1.json", StageJson("Level2"));
        WriteBytes(assets.Path() / "stages" / "Level 2.json", StageJson("Level1"));
        StageLoader::SetAssetsRoot(assets.Path().string());
        // Cached templates belong to the old assets root and must not be served for the new one.
        // TearDown clears the cache again for the same reason.
        StageLoader::ClearPrefabCache();
        // SetCurrent hands back the object it replaces. Keeping it lets TearDown restore exactly
        // what was there before.
        previousStore = PersistentStore::SetCurrent(PersistentStore::Open(data.Path().string()));
        previousClient = AnalyticsClient::SetCurrent(std::make_unique<AnalyticsClient>(data.Path().string()));
        auto sdk = std::make_unique<SocialSdk>();
        // The id has to be set before any stage loads, because the stage's SocialSdkInitialize
        // starts the SDK during the load.
        sdk->SetAppId(kAppId);
        previousSdk = SocialSdk::SetCurrent(std::move(sdk));
    }
    void TearDown() override {
        // The engine goes first, so components that are being destroyed still find this test's
        // store, client and SDK. Restoring those earlier would let the stage's clean-up reach the
        // wrong objects.
        engine.reset();
        TweenEngine::Global().Clear();
        SocialSdk::SetCurrent(std::move(previousSdk));
        AnalyticsClient::SetCurrent(std::move(previousClient));
        PersistentStore::SetCurrent(std::move(previousStore));
        StageLoader::SetAssetsRoot(previousRoot);
        StageLoader::ClearPrefabCache();
        UserData::LevelCount = 1;
        Time::Reset();
        // Undoes the Pin() that one test makes, which would otherwise change the mode and
        // difficulty reported in later tests.
        MatchSettings::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step(kFrame);
    }
    void Next() {
        engine->scene()->FindById("switcher")->GetComponent<LevelSwitcher>()->GoToNextLevel();
        Frames(1);  // the switch happens at the end of the frame
    }
    // Reads the file and not the client's memory, so only events that were really written are
    // seen.
    std::vector<AnalyticsClient::Record> Queue() const { return AnalyticsClient::ReadQueue(data.Path().string()); }

    ScratchDir assets, data;
    std::string previousRoot;
    std::unique_ptr<PersistentStore> previousStore;
    std::unique_ptr<AnalyticsClient> previousClient;
    std::unique_ptr<SocialSdk> previousSdk;
    // Built together with the fixture, before SetUp, but it holds no stage until a test loads one.
    // Tests may reset it themselves to unload the stage; the reset in TearDown then does nothing.
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

TEST_F(LevelFlowTest, AFreshInstallReportsEachLevelOnceWithItsNumberNameResultAndTime) {
    LogCapture log;
    engine->LoadStage("Level 1");
    Frames(80);  // 20 s in the start menu
    Frames(240);  // a 60 s match
    GameManager::LevelEnded.Invoke(true);  // the player ranked first (a tie counts as first)
    // The counter moves on and is saved as soon as the level ends, without waiting for the stage
    // switch.
    EXPECT_EQ(PersistentStore::Current().GetInt("LevelCount", -1), 2);

    Next();
    Frames(8);
    // A lost level also raises the counter, which is why it ends at 3 after one win and one loss.
    GameManager::LevelEnded.Invoke(false);
    engine.reset();

    const auto queue = Queue();
    ASSERT_EQ(queue.size(), 4u);
    const std::string names = queue[0].event + " " + queue[1].event + " " + queue[2].event + " " + queue[3].event;
    EXPECT_EQ(names, "level_start level_finish level_start level_finish");
    EXPECT_EQ(queue[0].params, StartParams(1, "Level 1"));
    // 320 frames of menu and match; the frame of the switch belongs to no level's time.
    EXPECT_EQ(queue[1].params, FinishParams(1, "Level 1", "win", 80));
    EXPECT_EQ(queue[2].params, StartParams(2, "Level 2"));
    // Eight frames of 0.25 s make 2 s. The frame stepped inside Next() is left out, as it would
    // have given 2.25.
    EXPECT_EQ(queue[3].params, FinishParams(2, "Level 2", "lose", 2));
    EXPECT_EQ(UserData::LevelCount, 3);
    EXPECT_EQ(PersistentStore::Current().GetInt("LevelCount", -1), 3);

    // Nothing secret reaches the queue or the log.
    EXPECT_EQ(ReadBytes(data.Path() / "analytics.jsonl").find(kAppId), std::string::npos);
    EXPECT_FALSE(log.Contains(kAppId));
}

TEST_F(LevelFlowTest, TheModeAndTheDifficultyInEffectReachBothEvents) {
    // Pinned before the load because level_start is reported with the values in effect when the
    // stage starts.
    MatchSettings::Pin(GameMode::Battle, "hard");
    engine->LoadStage("Level 1");
    Frames(4);
    GameManager::LevelEnded.Invoke(false);
    const auto queue = Queue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].params, StartParams(1, "Level 1", "hard", "battle"));
    EXPECT_EQ(queue[1].params, FinishParams(1, "Level 1", "lose", 1, "hard", "battle"));
}

TEST_F(LevelFlowTest, LeavingAStageKillsItsTweensWithoutCompletingThem) {
    engine->LoadStage("Level 1");
    // The tween is made in Start(), which runs on the first frame and not during the load.
    Frames(2);
    TweenEngine& tweens = TweenEngine::Global();
    ASSERT_EQ(tweens.ActiveCount(), 1);
    // This pointer is good only until Next(), which replaces the scene that owns the object.
    GameObject* oldMover = engine->scene()->FindById("mover");
    ASSERT_TRUE(tweens.IsTweening(oldMover));

    Next();
    EXPECT_EQ(engine->ActiveStageName(), "Level 2");
    // Next() steps a single frame, and the new stage's own mover has not started its tween by
    // then. Zero therefore means the old tween is gone; the count returns to 1 after the following
    // frames.
    EXPECT_EQ(tweens.ActiveCount(), 0) << "the old stage's tween is gone before the new stage runs";
    EXPECT_EQ(StageTween::completions, 0);
    Frames(2);
    EXPECT_EQ(tweens.ActiveCount(), 1) << "the engine still works for the new stage";
    EXPECT_EQ(StageTween::completions, 0);
}

TEST_F(LevelFlowTest, TheSdkStartsOnceAndLaterStagesOnlyActivateTheApp) {
    LogCapture log;
    engine->LoadStage("Level 1");
    SocialSdk& sdk = SocialSdk::Current();
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(sdk.ActivationCount(), 1) << "the completion handler activates";
    Next();
    Next();
    // One activation for each of the three stage loads: Level 1, Level 2 and Level 1 again.
    EXPECT_EQ(sdk.ActivationCount(), 3);
    EXPECT_FALSE(log.Contains("already")) << "no second initialisation was attempted";

    // The hide handler outlives the stage that gave it, and stops and restarts game time.
    sdk.NotifyHidden(false);
    // The argument tells whether the game is showing: false stops time and true starts it again.
    EXPECT_EQ(Time::timeScale(), 0);
    auto* analytics = engine->scene()->FindById("services")->GetComponent<AnalyticsEvents>();
    const float before = analytics->_levelTime;
    // The engine is still stepped by 0.25 s each time, but a time scale of zero turns that into no
    // game time.
    Frames(4);
    EXPECT_EQ(analytics->_levelTime, before) << "level time stands still while the game is covered";
    sdk.NotifyHidden(true);
    EXPECT_EQ(Time::timeScale(), 1);
    Frames(4);
    EXPECT_FLOAT_EQ(analytics->_levelTime, before + 4 * kFrame);
}

TEST_F(LevelFlowTest, WithoutAnAppIdTheSdkFailureIsLoggedOnceAndPlayGoesOn) {
    // Takes the place of the fixture's SDK before the stage loads and has no app id. TearDown
    // still restores the earlier SDK, which is held separately.
    SocialSdk::SetCurrent(std::make_unique<SocialSdk>());
    LogCapture log;
    engine->LoadStage("Level 1");
    EXPECT_FALSE(SocialSdk::Current().IsInitialized());
    EXPECT_EQ(SocialSdk::Current().ActivationCount(), 0);
    EXPECT_TRUE(log.Contains("Failed to initialize the social SDK")) << log.Text();
    Frames(2);
    // The one record is level_start: analytics works even though the SDK did not start.
    EXPECT_EQ(Queue().size(), 1u);
}

TEST_F(LevelFlowTest, AFailingAnalyticsQueueNeverStopsTheLevelCount) {
    // The data dir is a file, so the queue cannot be written.
    WriteBytes(data.Path() / "blocked", "x");
    AnalyticsClient::SetCurrent(std::make_unique<AnalyticsClient>((data.Path() / "blocked").string()));
    std::vector<std::string> failures;
    // The sink writes into a local vector, so the old sink has to be back in place before this
    // test returns.
    Debug::Sink previous = Debug::SetSink([&](LogLevel, const std::string& line) { failures.push_back(line); });
    engine->LoadStage("Level 1");
    Frames(2);
    GameManager::LevelEnded.Invoke(true);
    Debug::SetSink(previous);
    EXPECT_EQ(UserData::LevelCount, 2);
    EXPECT_EQ(PersistentStore::Current().GetInt("LevelCount", -1), 2);
    EXPECT_FALSE(failures.empty());
    // Both the start and the finish event stay in memory when writing fails, and the counter is
    // raised and saved all the same.
    EXPECT_EQ(AnalyticsClient::Current().BufferedCount(), 2u) << "kept for a later send";
}

TEST_F(LevelFlowTest, ASavedCounterCarriesOverAndTheHandlerLeavesWithItsStage) {
    // The value in memory is still 1 here, so reading 7 after the load shows that the stored value
    // replaced it. The stage name is independent of the number: level 7 is played on Level 2.
    PersistentStore::Current().SetInt("LevelCount", 7);
    engine->LoadStage("Level 2");
    Frames(1);
    EXPECT_EQ(UserData::LevelCount, 7);
    // The difference is compared and not a fixed number, as other listeners may be subscribed.
    const int listeners = GameManager::LevelEnded.SubscriberCount();
    engine.reset();
    EXPECT_EQ(GameManager::LevelEnded.SubscriberCount(), listeners - 1);
    GameManager::LevelEnded.Invoke(true);
    EXPECT_EQ(UserData::LevelCount, 7) << "no stage, no listener";
    const auto queue = Queue();
    // Only level_start is there, because the level ended after its listener had left with the
    // stage.
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].params, StartParams(7, "Level 2"));
}

TEST(LevelsHelperTest, NamesTheTwoStagesAndNothingElse) {
    using Levels = LevelSwitcher::Levels;
    EXPECT_STREQ(LevelsHelper::GetLevelName(Levels::Level1), "Level 1");
    EXPECT_STREQ(LevelsHelper::GetLevelName(Levels::Level2), "Level 2");
    // A value that names no stage gives a null pointer and not an empty text, so callers have to
    // check before using the result.
    EXPECT_EQ(LevelsHelper::GetLevelName(static_cast<Levels>(2)), nullptr);
    EXPECT_EQ(LevelsHelper::GetLevelName(static_cast<Levels>(-1)), nullptr);
}

TEST_F(LevelFlowTest, AnUnknownNextLevelLoadsNothingAndAMissingCounterKeepsItsValue) {
    UserData::LevelCount = 5;  // e.g. saved data erased at stage load by the clear switch
    engine->LoadStage("Level 1");
    // Set directly on the live component, since this value has no name that the stage JSON could
    // carry.
    engine->scene()->FindById("switcher")->GetComponent<LevelSwitcher>()->nextLevel =
        static_cast<LevelSwitcher::Levels>(9);
    Next();
    EXPECT_EQ(engine->ActiveStageName(), "Level 1");
    EXPECT_EQ(UserData::LevelCount, 5);
    // Loading a stage does not write the counter. With no saved key the value in memory stays at
    // 5, and nothing is stored until a level ends.
    EXPECT_FALSE(PersistentStore::Current().HasKey("LevelCount"));
}

}  // namespace
}  // namespace mega
