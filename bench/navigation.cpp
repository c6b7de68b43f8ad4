// Navigation figures: the navmesh build of the "Level 1" stage, and 100 NavMeshAgent components
// chasing one moving target or crowding round a standing one (median time per frame, and how
// many cars stand deep in each other).
//
// The stage is loaded through StageLoader and its colliders collected the way a stage load does;
// when it cannot be loaded, a generated city of the same size stands in and the label says so.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Debug.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Transform.hpp"
#include "platform/navigation/NavMesh.hpp"
#include "platform/navigation/NavMeshAgent.hpp"
#include "platform/navigation/NavMeshStageBuilder.hpp"

using namespace mega;

namespace {

constexpr int kAgents = 100;
constexpr int kWarmupFrames = 60;
constexpr int kFrames = 600;
constexpr float kFrameDelta = 1.f / 60.f;
constexpr float kTargetSpeed = 8.f;  // a running monster
// Level 1's streets run between its blocks of buildings along these lines, both ways.
constexpr float kStreets[] = {-21.f, 3.f, 27.f};

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

struct StageGeometry {
    NavMeshInput input;
    SceneSettings settings;
    std::string source;
    double stageLoadBuildMs = -1;  // what the stage load itself logged, when it loaded
};

// Level 1's layout: a 142 m ground, 4 x 4 blocks of 3 x 3 buildings 6 m apart, props in the
// streets and four border walls.
StageGeometry GeneratedCity() {
    StageGeometry g;
    Random::InitState(1234);
    g.input.AddGroundQuad({0, 0, 0}, 142, 142);
    for (float bx : {-33.f, -9.f, 15.f, 39.f})
        for (float bz : {-33.f, -9.f, 15.f, 39.f})
            for (int i = 0; i < 9; ++i) {
                float side = Random::Range(3.2f, 5.4f), height = Random::Range(3.f, 9.5f);
                g.input.AddBox({bx + 6.f * static_cast<float>(i % 3 - 1), height / 2, bz + 6.f * static_cast<float>(i / 3 - 1)},
                               {side, height, side}, Quaternion::Euler(0, 90.f * static_cast<float>(i % 4), 0));
            }
    for (int i = 0; i < 56; ++i)
        g.input.AddBox({Random::Range(-50.f, 50.f), 1, Random::Range(-50.f, 50.f)}, {0.8f, 2, 0.8f},
                       Quaternion::Euler(0, Random::Range(0.f, 360.f), 0));
    g.input.AddBox({52, 15, 0}, {2, 30, 106});
    g.input.AddBox({-52, 15, 0}, {2, 30, 106});
    g.input.AddBox({0, 15, 52}, {106, 30, 2});
    g.input.AddBox({0, 15, -52}, {106, 30, 2});
    return g;
}

StageGeometry LoadLevel1() {
    StageLoader::SetAssetsRoot(MEGASTOMP_ASSETS_DIR);
    Scene scene("Level 1");
    std::string logged;
    try {
        LogCapture log;
        StageLoader::LoadStage(scene, "Level 1");
        logged = log.Text();
    } catch (const std::exception& e) {
        StageGeometry g = GeneratedCity();
        g.source = std::string("generated city; Level 1 did not load: ") + e.what();
        return g;
    }
    StageGeometry g;
    g.settings = scene.settings();
    g.input = NavMeshStageBuilder::Collect(scene, NavMeshStageBuilder::LayerMasks(scene.settings()));
    g.source = "stage Level 1";
    if (NavMesh* mesh = scene.TryGetSystem<NavMesh>(); mesh && mesh->IsBuilt()) g.stageLoadBuildMs = mesh->lastBuildMs;
    if (g.input.Empty()) {
        std::string why = logged.substr(0, logged.find('\n'));
        g = GeneratedCity();
        g.source = "generated city; Level 1 has no walkable colliders (" + why + ")";
    }
    return g;
}

const StageGeometry& Level1() {
    static const StageGeometry geometry = LoadLevel1();
    return geometry;
}

void BM_NavMeshBuildLevel1(benchmark::State& state) {
    const StageGeometry& g = Level1();
    NavMesh mesh;
    mesh.ApplySceneSettings(g.settings);
    for (auto _ : state) {
        if (!mesh.Build(g.input)) {
            state.SkipWithError(("navmesh build failed: " + mesh.lastError()).c_str());
            return;
        }
        state.SetIterationTime(mesh.lastBuildMs / 1000.0);
    }
    state.SetLabel(g.source);
    state.counters["tiles"] = mesh.tileCount();
    state.counters["polygons"] = mesh.polygonCount();
    state.counters["obstacle_boxes"] = static_cast<double>(g.input.boxes.size());
    if (g.stageLoadBuildMs >= 0) state.counters["stage_load_build_ms"] = g.stageLoadBuildMs;
}
BENCHMARK(BM_NavMeshBuildLevel1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The chased monster runs round the square of streets at `speed` (0: it stands at a corner).
Vector3 TargetAt(int frame, float speed) {
    const float lo = kStreets[0], hi = kStreets[2], side = hi - lo;
    float d = std::fmod(static_cast<float>(frame) * kFrameDelta * speed, 4.f * side);
    if (d < side) return {lo + d, 0, lo};
    if (d < 2 * side) return {hi, 0, lo + d - side};
    if (d < 3 * side) return {hi - (d - 2 * side), 0, hi};
    return {lo, 0, hi - (d - 3 * side)};
}

// 100 cars after the monster; `targetSpeed` 0 has them crowd round it where it stands.
void RunChase(benchmark::State& state, float targetSpeed) {
    const StageGeometry& g = Level1();
    Scene scene("Navigation bench");
    scene.settings() = g.settings;
    NavMesh& mesh = scene.GetSystem<NavMesh>();
    mesh.ApplySceneSettings(g.settings);
    if (!mesh.Build(g.input)) {
        state.SkipWithError(("navmesh build failed: " + mesh.lastError()).c_str());
        return;
    }
    Random::InitState(99);
    std::vector<NavMeshAgent*> agents;
    while (static_cast<int>(agents.size()) < kAgents) {
        Vector3 p{Random::Range(-48.f, 48.f), 0, Random::Range(-48.f, 48.f)}, onMesh;
        if (mesh.IsInsideObstacle(p) || !mesh.SamplePosition(p, 1.f, onMesh)) continue;
        GameObject& car = scene.CreateGameObject("Car " + std::to_string(agents.size()));
        car.transform().SetPosition(onMesh);
        auto& agent = car.AddComponent<NavMeshAgent>();
        agent.speed = 6.f;
        agent.acceleration = 12.f;
        agent.radius = 0.6f;
        agents.push_back(&agent);
    }
    int frame = 0, refused = 0;
    // How the chase looks: agents standing deep in each other, agents inside a building.
    auto overlapping = [&] {
        int pairs = 0;
        for (size_t i = 0; i < agents.size(); ++i)
            for (size_t j = i + 1; j < agents.size(); ++j) {
                Vector3 d = agents[i]->transform().position() - agents[j]->transform().position();
                float deep = 0.5f * (agents[i]->radius + agents[j]->radius);
                pairs += d.x * d.x + d.z * d.z < deep * deep ? 1 : 0;
            }
        return pairs;
    };
    long overlaps = 0, inside = 0;
    auto runFrame = [&] {
        Vector3 target = TargetAt(frame++, targetSpeed);
        for (NavMeshAgent* agent : agents) refused += agent->SetDestination(target) ? 0 : 1;
        scene.Tick(kFrameDelta);
    };
    for (int i = 0; i < kWarmupFrames; ++i) runFrame();
    refused = 0;
    std::vector<double> times;
    for (auto _ : state) {
        double start = NowMs();
        runFrame();
        double ms = NowMs() - start;
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        state.PauseTiming();
        overlaps += overlapping();
        for (NavMeshAgent* agent : agents) inside += mesh.IsInsideObstacle(agent->transform().position()) ? 1 : 0;
        state.ResumeTiming();
    }
    Vector3 target = TargetAt(frame - 1, targetSpeed);
    int near = 0;
    double distance = 0;
    for (NavMeshAgent* agent : agents) {
        float d = Vector3::Distance(agent->transform().position(), target);
        near += d < 15.f ? 1 : 0;
        distance += d;
    }
    state.SetLabel(g.source);
    state.counters["median_ms"] = Quantile(times, 0.5);
    state.counters["p95_ms"] = Quantile(times, 0.95);
    state.counters["refused_per_frame"] = static_cast<double>(refused) / static_cast<double>(times.size());
    state.counters["agents_within_15m"] = near;
    state.counters["mean_distance_m"] = distance / static_cast<double>(agents.size());
    state.counters["deep_overlaps_per_frame"] = static_cast<double>(overlaps) / static_cast<double>(times.size());
    state.counters["inside_buildings"] = static_cast<double>(inside);
}

void BM_Agents100ChaseOneTarget(benchmark::State& state) { RunChase(state, kTargetSpeed); }
BENCHMARK(BM_Agents100ChaseOneTarget)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void BM_Agents100SurroundStandingTarget(benchmark::State& state) { RunChase(state, 0.f); }
BENCHMARK(BM_Agents100SurroundStandingTarget)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
