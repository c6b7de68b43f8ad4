// Late-game figure: a whole match of the real "Level 1" stage with the city's full escalation.
// The built-in autoplay stick presses Play and steers the monster; on top of what it earns, the
// player is given one level's experience every --level-period seconds until level 15, so every
// level's batch of stickmen, police and military arrives (about 200 units and 150+ stickmen) while
// the rivals roam the whole city. The match then plays out to its end.
//
//   bench_late_game [--seed S] [--level-period SECONDS] [--stage NAME] [--match-seconds N]
//
// --match-seconds cuts the match short (for profiling runs).
// Prints one line ending in mean_ms=<x> p99_ms=<y>: the simulation time of each frame of the
// match (Engine::Step at the headless frame delta, the experience grants inside it), from the
// Play press to the results.
#include <benchmark/benchmark.h>

#include "BenchSupport.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoplayDriver.hpp"
#include "app/FrameTimes.hpp"
#include "app/HeadlessRunner.hpp"
#include "characters/BaseCharacter.hpp"
#include "characters/Bot.hpp"
#include "match/GameManager.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/services/AnalyticsClient.hpp"
#include "platform/storage/PersistentStore.hpp"
#include "population/BotGenerator.hpp"
#include "population/CarNPCController.hpp"
#include "population/NPCGenerator.hpp"
#include "population/ShooterNPCController.hpp"
#include "population/Stickman.hpp"
#include "population/StickmansGenerator.hpp"

using namespace mega;

namespace {

constexpr float kFrame = HeadlessRunner::kFrameDelta;
constexpr int kTopLevel = 15;
constexpr double kMenuLimit = 10;        // seconds to get past the start menu
constexpr double kMatchLimit = 600;      // a match that never ends still stops

struct Options {
    unsigned long seed = 1;
    double levelPeriod = 1.5;
    std::string stage = "Level 1";
    double matchSeconds = -1;  // the whole match
};

struct Result {
    FrameTimes frameMs;
    int level = 0;
    int rivals = 0, rivalsAlive = 0;
    int unitsMax = 0, unitsEnd = 0;
    int stickmenMax = 0, stickmenEnd = 0;
    bool playerDied = false;
    bool finished = false;
    std::string error;
};

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bench_late_game: %s needs a value\n", flag.c_str());
            return false;
        }
        const char* value = argv[++i];
        char* end = nullptr;
        if (flag == "--seed") {
            long v = std::strtol(value, &end, 10);
            if (*end || v < 0) return false;
            o.seed = static_cast<unsigned long>(v);
        } else if (flag == "--level-period") {
            double v = std::strtod(value, &end);
            if (*end || !(v > 0)) return false;
            o.levelPeriod = v;
        } else if (flag == "--match-seconds") {
            double v = std::strtod(value, &end);
            if (*end || !(v > 0)) return false;
            o.matchSeconds = v;
        } else if (flag == "--stage") {
            o.stage = value;
        } else {
            std::fprintf(stderr, "bench_late_game: unknown option %s\n", flag.c_str());
            return false;
        }
    }
    return true;
}

template <class T>
int CountAlive(const std::vector<Ref<T>>& list) {
    int n = 0;
    for (const Ref<T>& r : list)
        if (r.Exists() && r->gameObject().activeInHierarchy()) ++n;
    return n;
}

// Gives the player what it lacks for its next level (the growth upgrade may make it less).
void GrantLevel(BaseCharacter& player) {
    if (player.GetLevel() >= kTopLevel) return;
    player.AddExperience(player.GetlevelFromStorage().experienceToNextLevel);
}

void PlayMatch(const Options& o, Result& result) {
    Random::InitState(o.seed);
    Time::Reset();
    Engine engine;
    try {
        engine.LoadStage(o.stage);
    } catch (const StageError& e) {
        result.error = e.what();
        return;
    }
    AutoplayDriver autoplay(o.seed, AutoplayDriver::Profile::Good, false);
    double now = 0;
    auto step = [&](auto&& inside) {
        autoplay.BeforeFrame(*engine.scene(), now, false);
        auto start = std::chrono::steady_clock::now();
        inside();
        engine.Step(kFrame);
        auto end = std::chrono::steady_clock::now();
        now += kFrame;
        return std::chrono::duration<double, std::milli>(end - start).count();
    };

    GameManager* game = engine.scene()->FindObjectOfType<GameManager>();
    if (!game || !game->character.Exists()) {
        result.error = "the stage has no GameManager with a player";
        return;
    }
    while (!game->isPlay && now < kMenuLimit) step([] {});
    if (!game->isPlay) {
        result.error = "the match never started";
        return;
    }
    BaseCharacter& player = *game->character;
    NPCGenerator* units = game->npcGenerator.get();
    StickmansGenerator* crowd = game->stickmansGenerator.get();
    const double matchStart = now;
    double nextGrant = now + o.levelPeriod;
    const double limit = o.matchSeconds > 0 ? o.matchSeconds : kMatchLimit;
    while (game->isPlay && now - matchStart < limit) {
        const bool grant = now >= nextGrant;
        if (grant) nextGrant += o.levelPeriod;
        result.frameMs.Add(step([&] {
            if (grant) GrantLevel(player);
        }));
        int alive = units ? CountAlive(units->shooterNPCControllers) + CountAlive(units->carNPCControllers) : 0;
        result.unitsMax = std::max(result.unitsMax, alive);
        result.unitsEnd = alive;
        int stickmen = crowd ? CountAlive(crowd->stickmans) : 0;
        result.stickmenMax = std::max(result.stickmenMax, stickmen);
        result.stickmenEnd = stickmen;
    }
    result.finished = !game->isPlay;
    result.level = player.GetLevel();
    result.playerDied = player.IsDeathed();
    if (game->botGenerator.Exists()) {
        for (const Ref<Bot>& bot : game->botGenerator->Bots()) {
            ++result.rivals;
            if (bot.Exists() && !bot->IsDeathed()) ++result.rivalsAlive;
        }
    }
}


}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        std::fprintf(stderr, "usage: bench_late_game [--seed S] [--level-period SECONDS] [--stage NAME] [--match-seconds N]\n");
        return 2;
    }
    Debug::SetVerbose(false);
    StageLoader::SetAssetsRoot(MEGASTOMP_ASSETS_DIR);
    Resources::SetRoot(MEGASTOMP_ASSETS_DIR);
    auto previousStore = PersistentStore::SetCurrent(PersistentStore::OpenInMemory());
    auto previousAnalytics = AnalyticsClient::SetCurrent(std::make_unique<AnalyticsClient>(""));

    Result result;
    benchmark::RegisterBenchmark("late_game", [&](benchmark::State& state) {
        for (auto _ : state) PlayMatch(o, result);
    })->Iterations(1)->Unit(benchmark::kMillisecond);
    int benchArgc = 1;
    benchmark::Initialize(&benchArgc, argv);
    bench::QuietReporter quiet;
    benchmark::RunSpecifiedBenchmarks(&quiet);
    benchmark::Shutdown();
    AnalyticsClient::SetCurrent(std::move(previousAnalytics));
    PersistentStore::SetCurrent(std::move(previousStore));

    if (!result.error.empty()) {
        std::fprintf(stderr, "bench_late_game: %s\n", result.error.c_str());
        return 1;
    }
    const double mean = result.frameMs.Mean();
    std::printf(
        "late_game stage=\"%s\" seed=%lu frames=%zu level=%d rivals=%d rivals_alive=%d units_max=%d units_end=%d "
        "stickmen_max=%d stickmen_end=%d ended=%s median_ms=%.4f mean_ms=%.4f p99_ms=%.4f\n",
        o.stage.c_str(), o.seed, result.frameMs.count(), result.level, result.rivals, result.rivalsAlive,
        result.unitsMax, result.unitsEnd, result.stickmenMax, result.stickmenEnd,
        !result.finished ? "limit" : result.playerDied ? "playerDied" : "matchOver", result.frameMs.Percentile(0.5),
        mean, result.frameMs.Percentile(0.99));
    return 0;
}
