// Navigation figures: the navmesh build of a city-sized stage, and 100 agents chasing one moving
// target (straight on the crowd, and through NavMeshAgent components in a scene).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/GameObject.hpp"
#include "platform/NavCrowd.hpp"
#include "platform/NavMesh.hpp"
#include "platform/NavMeshAgent.hpp"
#include "platform/Random.hpp"
#include "platform/Scene.hpp"
#include "platform/Transform.hpp"

using namespace mega;

namespace {

constexpr int kAgents = 100;
constexpr int kWarmupFrames = 60;
constexpr int kFrames = 600;
constexpr float kFrameDelta = 1.f / 60.f;

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// Stand-in for the first stage until it exists: a 400 m square of ground and 300 blocks.
NavMeshInput CityInput() {
    Random::InitState(1234);
    NavMeshInput input;
    input.AddGroundQuad({0, 0, 0}, 400, 400);
    for (int i = 0; i < 300; ++i) {
        float x = Random::Range(-180.f, 180.f);
        float z = Random::Range(-180.f, 180.f);
        input.AddBox({x, 6, z}, {6, 12, 6});
    }
    return input;
}

// The chased monster runs a circle through the streets at 8 m/s.
Vector3 TargetAt(int frame) {
    float angle = static_cast<float>(frame) * kFrameDelta * 8.f / 120.f;
    return {std::cos(angle) * 120.f, 0, std::sin(angle) * 120.f};
}

std::vector<Vector3> SpawnPoints(const NavMesh& mesh) {
    std::vector<Vector3> points;
    while (static_cast<int>(points.size()) < kAgents) {
        Vector3 p{Random::Range(-190.f, 190.f), 0, Random::Range(-190.f, 190.f)}, onMesh;
        if (mesh.SamplePosition(p, 2.f, onMesh)) points.push_back(onMesh);
    }
    return points;
}

void BenchBuild(NavMesh& mesh, const NavMeshInput& input) {
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        if (!mesh.Build(input)) {
            std::printf("navmesh build failed: %s\n", mesh.lastError().c_str());
            return;
        }
        times.push_back(mesh.lastBuildMs);
    }
    std::printf("navmesh_build_ms=%.1f\n", Median(times));
    std::printf("navmesh_tiles=%d navmesh_polygons=%d cell_size=%.2f agent_radius=%.2f\n", mesh.tileCount(),
                mesh.polygonCount(), mesh.settings.cellSize, mesh.settings.agentRadius);
}

void BenchCrowd(NavMesh& mesh) {
    NavCrowd crowd(mesh);
    std::vector<int> agents;
    for (Vector3 p : SpawnPoints(mesh)) agents.push_back(crowd.AddAgent(p, 0.6f, 2.f, 6.f, 12.f));
    std::vector<double> times;
    int refused = 0;
    for (int frame = 0; frame < kWarmupFrames + kFrames; ++frame) {
        double start = NowMs();
        Vector3 target = TargetAt(frame);
        for (int a : agents) refused += crowd.SetTarget(a, target) ? 0 : 1;
        crowd.Update(kFrameDelta);
        if (frame >= kWarmupFrames) times.push_back(NowMs() - start);
    }
    Vector3 target = TargetAt(kWarmupFrames + kFrames - 1);
    int near = 0;
    for (int a : agents) near += Vector3::Distance(crowd.Position(a), target) < 20.f ? 1 : 0;
    std::printf("crowd100_ms_per_frame=%.3f\n", Median(times));
    std::printf("crowd100_p95_ms=%.3f refused_targets=%d agents_within_20m=%d\n", Percentile(times, 0.95), refused,
                near);
}

void BenchSceneAgents(const NavMeshInput& input) {
    Scene scene("Navigation bench");
    if (!scene.GetSystem<NavMesh>().Build(input)) return;
    std::vector<NavMeshAgent*> agents;
    int i = 0;
    for (Vector3 p : SpawnPoints(scene.GetSystem<NavMesh>())) {
        GameObject& car = scene.CreateGameObject("Car " + std::to_string(i++));
        car.transform().SetPosition(p);
        auto& agent = car.AddComponent<NavMeshAgent>();
        agent.speed = 6.f;
        agent.acceleration = 12.f;
        agent.radius = 0.6f;
        agents.push_back(&agent);
    }
    std::vector<double> times;
    for (int frame = 0; frame < kWarmupFrames + kFrames; ++frame) {
        double start = NowMs();
        Vector3 target = TargetAt(frame);
        for (NavMeshAgent* agent : agents) agent->SetDestination(target);
        scene.Tick(kFrameDelta);
        if (frame >= kWarmupFrames) times.push_back(NowMs() - start);
    }
    std::printf("agents100_scene_ms_per_frame=%.3f\n", Median(times));
}

}  // namespace

int main() {
    NavMeshInput input = CityInput();
    NavMesh mesh;
    BenchBuild(mesh, input);
    if (!mesh.IsBuilt()) return 1;
    BenchCrowd(mesh);
    BenchSceneAgents(input);
    return 0;
}
