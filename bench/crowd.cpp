// Crowd figure: W rival walkers (BotAI with its default heading period on a capsule controller of
// radius 0.3 and height 1.8, speed 1) among B static 6 x 12 x 6 boxes scattered over a 400 x 400
// ground, one physics step of 0.02 s per frame, contact reporting on. Prints one line ending in
// ms_per_frame=<median frame time over the run>.
//
//   bench_crowd [--walkers W] [--boxes B] [--frames F] [--seed S] [--listen all|boxes|none]
//
// --listen says who hears contacts: every walker and box (default), only the boxes (buildings
// hearing who bumps into them), or nobody. A frame is the whole engine frame (Scene::Tick): the
// walkers' Update and FixedUpdate, the physics step, contact gathering and delivery.
#include <benchmark/benchmark.h>

#include "BenchSupport.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameTimes.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/Collision.hpp"
#include "population/BotAI.hpp"

using namespace mega;

namespace {

constexpr float kStep = 0.02f;
constexpr float kGroundSize = 400.f;
constexpr float kScatter = 180.f;  // boxes and walkers are placed in x, z in [-kScatter, kScatter]
constexpr Vector3 kBoxSize{6, 12, 6};
constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.8f;
constexpr float kSpeed = 1.f;

enum class Listen { All, Boxes, None };

struct Options {
    int walkers = 500;
    int boxes = 300;
    int frames = 1500;
    unsigned long seed = 1;
    Listen listen = Listen::All;
};

struct Counts {
    long enters = 0, stays = 0, exits = 0;
};
Counts gCounts;

// Hears every contact of its object, as a building or a rival with contact handlers does.
struct ContactCounter : Component {
    void OnCollisionEnter(const Collision& c) override { gCounts.enters += c.contactCount() > 0; }
    void OnCollisionStay(const Collision&) override { ++gCounts.stays; }
    void OnCollisionExit(const Collision&) override { ++gCounts.exits; }
};

bool ParseInt(const char* text, long lo, long& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < lo) return false;
    out = v;
    return true;
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bench_crowd: %s needs a value\n", flag.c_str());
            return false;
        }
        const char* value = argv[++i];
        long v = 0;
        bool ok = true;
        if (flag == "--walkers") {
            ok = ParseInt(value, 0, v);
            o.walkers = static_cast<int>(v);
        } else if (flag == "--boxes") {
            ok = ParseInt(value, 0, v);
            o.boxes = static_cast<int>(v);
        } else if (flag == "--frames") {
            ok = ParseInt(value, 1, v);
            o.frames = static_cast<int>(v);
        } else if (flag == "--seed") {
            ok = ParseInt(value, 0, v);
            o.seed = static_cast<unsigned long>(v);
        } else if (flag == "--listen") {
            std::string l = value;
            ok = l == "all" || l == "boxes" || l == "none";
            o.listen = l == "all" ? Listen::All : l == "boxes" ? Listen::Boxes : Listen::None;
        } else {
            std::fprintf(stderr, "bench_crowd: unknown option %s\n", flag.c_str());
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "bench_crowd: bad value for %s: %s\n", flag.c_str(), value);
            return false;
        }
    }
    return true;
}

bool InsideABox(const std::vector<Vector3>& centers, Vector3 p, float margin) {
    for (Vector3 c : centers)
        if (std::fabs(p.x - c.x) < kBoxSize.x * 0.5f + margin && std::fabs(p.z - c.z) < kBoxSize.z * 0.5f + margin)
            return true;
    return false;
}

void BuildScene(Scene& scene, const Options& o) {
    Random::InitState(o.seed);
    GameObject& ground = scene.CreateGameObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {kGroundSize, 1, kGroundSize};

    std::vector<Vector3> centers;
    for (int i = 0; i < o.boxes; ++i) {
        Vector3 c{Random::Range(-kScatter, kScatter), kBoxSize.y * 0.5f, Random::Range(-kScatter, kScatter)};
        centers.push_back(c);
        GameObject& box = scene.CreateGameObject("Box");
        box.transform().SetPosition(c);
        box.AddComponent<BoxCollider>().size = kBoxSize;
        if (o.listen != Listen::None) box.AddComponent<ContactCounter>();
    }
    // Walkers start on open ground (a start inside a box would only measure the push out).
    for (int i = 0; i < o.walkers;) {
        Vector3 feet{Random::Range(-kScatter, kScatter), 0, Random::Range(-kScatter, kScatter)};
        if (InsideABox(centers, feet, kRadius + 0.1f)) continue;
        GameObject& walker = scene.CreateGameObject("Walker");
        walker.transform().SetPosition(feet);
        auto& controller = walker.AddComponent<CharacterController>();
        controller.radius = kRadius;
        controller.height = kHeight;
        controller.center = {0, kHeight * 0.5f, 0};
        auto& ai = walker.AddComponent<BotAI>();
        ai.characterController = Ref<CharacterController>(&controller);
        ai.SetSpeed(kSpeed);
        if (o.listen == Listen::All) walker.AddComponent<ContactCounter>();
        ++i;
    }
}

struct Result {
    double medianMs = 0, meanMs = 0, p95Ms = 0;
};

void RunCrowd(benchmark::State& state, const Options& o, Result& result) {
    Time::Reset();
    auto scene = std::make_unique<Scene>("Crowd bench");
    Scene::SetCurrent(scene.get());
    scene->settings().fixedDeltaTime = kStep;
    BuildScene(*scene, o);
    gCounts = {};
    FrameTimes times;
    times.Reserve(static_cast<size_t>(o.frames));
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        scene->Tick(kStep);  // exactly one fixed step per frame
        auto end = std::chrono::steady_clock::now();
        double ms = std::chrono::duration<double, std::milli>(end - start).count();
        state.SetIterationTime(ms / 1000.0);
        times.Add(ms);
    }
    result.medianMs = times.Median();
    result.meanMs = times.Mean();
    result.p95Ms = times.Percentile(0.95);
    Scene::SetCurrent(nullptr);
    scene.reset();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: bench_crowd [--walkers W] [--boxes B] [--frames F] [--seed S] "
                     "[--listen all|boxes|none]\n");
        return 2;
    }
    Result result;
    benchmark::RegisterBenchmark("crowd", [&](benchmark::State& s) { RunCrowd(s, o, result); })
        ->Iterations(o.frames)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    int benchArgc = 1;
    benchmark::Initialize(&benchArgc, argv);
    bench::QuietReporter quiet;
    benchmark::RunSpecifiedBenchmarks(&quiet);
    benchmark::Shutdown();
    const char* listen = o.listen == Listen::All ? "all" : o.listen == Listen::Boxes ? "boxes" : "none";
    std::printf(
        "crowd walkers=%d boxes=%d frames=%d seed=%lu listen=%s enters=%ld stays=%ld exits=%ld mean_ms=%.4f "
        "p95_ms=%.4f ms_per_frame=%.4f\n",
        o.walkers, o.boxes, o.frames, o.seed, listen, gCounts.enters, gCounts.stays, gCounts.exits, result.meanMs,
        result.p95Ms, result.medianMs);
    return 0;
}
