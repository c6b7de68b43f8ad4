// Physics figure: one fixed step of a scene with 500 capsule controllers walking among 300 static
// boxes on a ground plane, contact reporting on (median and 95th percentile time per step).
//
// A step here is everything the engine runs for it: the walkers' FixedUpdate (one Move each,
// also given alone as moves_median_ms), the push of what moved, the Bullet step, contact
// gathering and the calls to listeners.
//   listeners:0 - the boxes listen (buildings hearing who bumps into them), walkers do not
//   listeners:1 - every walker listens as well, so its contact with the ground is reported too
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/PhysicsScene.hpp"

using namespace mega;

namespace {

constexpr int kWalkers = 500;
constexpr int kBoxes = 300;
constexpr float kHalfArea = 90.f;
constexpr float kStep = 0.02f;
constexpr int kWarmupSteps = 50;
constexpr int kSteps = 500;
constexpr float kSpeed = 4.f;  // metres per second

int gContacts = 0;
double gMoveMs = 0;  // time spent in Move during the current step

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Walks straight on and turns at random when blocked or at the edge of the area.
struct BenchWalker : Component {
    CharacterController* controller = nullptr;
    Vector3 heading;
    void FixedUpdate() override {
        Vector3 p = transform().position();
        if (std::fabs(p.x) > kHalfArea || std::fabs(p.z) > kHalfArea) heading = (Vector3{0, 0, 0} - p).Normalized();
        double start = NowMs();
        CollisionFlags f = controller->Move(heading * (kSpeed * kStep) + Vector3{0, -0.1f, 0});
        gMoveMs += NowMs() - start;
        if (HasFlag(f, CollisionFlags::Sides)) Turn();
    }
    void Turn() {
        float a = Random::Range(0.f, 6.2831853f);
        heading = {std::cos(a), 0, std::sin(a)};
    }
};

struct ListeningWalker : BenchWalker {
    void OnCollisionEnter(const Collision& c) override { gContacts += c.contactCount() > 0; }
};

struct ListeningBox : Component {
    void OnCollisionEnter(const Collision& c) override { gContacts += c.contactCount() > 0; }
    void OnCollisionStay(const Collision&) override {}
};

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

struct Placed {
    Vector3 center, half;
};

bool Overlaps(const std::vector<Placed>& boxes, Vector3 p, float margin) {
    for (const Placed& b : boxes)
        if (std::fabs(p.x - b.center.x) < b.half.x + margin && std::fabs(p.z - b.center.z) < b.half.z + margin)
            return true;
    return false;
}

void BuildCity(Scene& scene, bool walkersListen) {
    Random::InitState(4242);
    GameObject& ground = scene.CreateGameObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {2 * kHalfArea + 40, 1, 2 * kHalfArea + 40};

    std::vector<Placed> placed;
    while (static_cast<int>(placed.size()) < kBoxes) {
        Vector3 half{Random::Range(1.f, 3.f), Random::Range(1.5f, 5.f), Random::Range(1.f, 3.f)};
        Vector3 center{Random::Range(-kHalfArea, kHalfArea), half.y, Random::Range(-kHalfArea, kHalfArea)};
        if (Overlaps(placed, center, std::max(half.x, half.z) + 1.f)) continue;
        placed.push_back({center, half});
        GameObject& box = scene.CreateGameObject("Building");
        box.transform().SetPosition(center);
        box.AddComponent<BoxCollider>().size = half * 2.f;
        box.AddComponent<ListeningBox>();
    }
    for (int i = 0; i < kWalkers;) {
        Vector3 feet{Random::Range(-kHalfArea, kHalfArea), 0, Random::Range(-kHalfArea, kHalfArea)};
        if (Overlaps(placed, feet, 1.f)) continue;
        GameObject& o = scene.CreateGameObject("Walker");
        o.transform().SetPosition(feet);
        auto& controller = o.AddComponent<CharacterController>();
        controller.radius = 0.4f;
        controller.height = 1.8f;
        controller.center = {0, 0.9f, 0};
        BenchWalker& walker = walkersListen ? o.AddComponent<ListeningWalker>() : o.AddComponent<BenchWalker>();
        walker.controller = &controller;
        walker.Turn();
        ++i;
    }
}

void BM_Step500ControllersAmong300Boxes(benchmark::State& state) {
    Time::Reset();
    auto scene = std::make_unique<Scene>("Physics bench");
    Scene::SetCurrent(scene.get());
    scene->settings().fixedDeltaTime = kStep;
    BuildCity(*scene, state.range(0) != 0);
    for (int i = 0; i < kWarmupSteps; ++i) scene->Tick(kStep);

    std::vector<double> times, moves;
    times.reserve(kSteps);
    moves.reserve(kSteps);
    size_t reports = 0;
    gContacts = 0;
    for (auto _ : state) {
        gMoveMs = 0;
        double start = NowMs();
        scene->Tick(kStep);  // exactly one fixed step
        double ms = NowMs() - start;
        moves.push_back(gMoveMs);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        reports += scene->GetSystem<PhysicsScene>().world().contactReports().size();
    }
    state.counters["median_ms"] = Quantile(times, 0.5);
    state.counters["p95_ms"] = Quantile(times, 0.95);
    state.counters["moves_median_ms"] = Quantile(moves, 0.5);  // the 500 sweeps, inside the step time
    state.counters["reports_per_step"] = static_cast<double>(reports) / static_cast<double>(times.size());
    state.counters["enters"] = gContacts;
    Scene::SetCurrent(nullptr);
    scene.reset();
}
BENCHMARK(BM_Step500ControllersAmong300Boxes)
    ->ArgName("listeners")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(kSteps)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
