/*
 * Turns the colliders of a loaded stage into its navmesh. A hook registered during static
 * initialisation runs BuildForStage, which derives layer masks from the stage settings, sorts the
 * matching colliders into walkable triangles and obstacles, and passes them to the scene's
 * NavMesh. Each outcome is put in the report and logged. When there is no ground or the build
 * fails, the mesh is cleared, so agents never walk on one left from before.
 */
#include "platform/navigation/NavMeshStageBuilder.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "platform/core/Debug.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/Collider.hpp"

namespace mega {
namespace {

// Layers of things that move or are not there to stand in the way.
constexpr const char* kNeverObstacles[] = {"Monster", "Stickman", "Unit", "Vehicle", "Effect", "UI"};

// A steady clock is not shifted by changes to the system time; only differences between two
// readings mean anything.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Names whose index falls outside 0 to 31 are skipped silently. Layers at indices 0 and 3 give 1 |
// 8 = 9.
int MaskOf(const SceneSettings& s, const std::vector<std::string>& names) {
    int mask = 0;
    for (const std::string& n : names)
        if (int i = s.LayerIndex(n); i >= 0 && i < 32) mask |= 1 << i;
    return mask;
}

// Part of a moving body: a rigid body, or a controller on this object or above it.
bool MovesWithABody(const Collider& c) {
    if (c.attachedRigidbody() || c.IsController()) return true;
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        for (const Collider* other : o->GetComponents<Collider>())
            if (other->IsController()) return true;
    return false;
}

// The scale already went into local through BuildShape, so ToWorld only rotates and moves; scaling
// again there would apply it twice.
struct WorldShape {
    ColliderShape local;
    Vector3 position;
    Quaternion rotation;
    Vector3 ToWorld(Vector3 p) const { return position + rotation * p; }
};

WorldShape WorldShapeOf(const Collider& c) {
    const Transform& t = c.transform();
    WorldShape w{c.BuildShape(t.lossyScale()), {}, {}};
    // The offset turns with the object: (1, 0, 0) on an object turned 180 degrees about the up
    // axis lands at -1 in x.
    w.position = t.position() + t.rotation() * w.local.offset;
    w.rotation = t.rotation() * w.local.rotation;
    return w;
}

void AddTriangles(const WorldShape& w, std::vector<Vector3>& vertices, std::vector<int>& triangles) {
    const PhysicsMesh& mesh = *w.local.shape.mesh;
    // Taken before the vertices are added, since mesh indices start at 0: with 100 vertices
    // already in the list, index 2 becomes 102.
    int base = static_cast<int>(vertices.size());
    for (Vector3 v : mesh.vertices) vertices.push_back(w.ToWorld(v));
    for (int i : mesh.triangles) triangles.push_back(base + i);
}

// The faces of a box whose outward normal points up: what stands on a box is its top.
void AddBoxTop(const WorldShape& w, NavMeshInput& input) {
    Vector3 h = w.local.shape.halfExtents;
    // Bits 0, 1 and 2 of a corner's number choose the positive side in x, y and z, so corner 5 is
    // (+x, -y, +z). Each face lists its corners in order around the edge, which lets it split into
    // the triangles a b c and a c d.
    static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = w.ToWorld({(i & 1 ? h.x : -h.x), (i & 2 ? h.y : -h.y), (i & 4 ? h.z : -h.z)});
    Vector3 center = w.ToWorld({});
    for (const auto& f : kFaces) {
        Vector3 a = corners[f[0]], b = corners[f[1]], c = corners[f[2]], d = corners[f[3]];
        Vector3 n = Vector3::Cross(b - a, c - a);
        // The middle of a and c is the face's centre, so the sign shows whether n points away from
        // the box. Only n is flipped; the corners keep their order because the input accepts
        // either winding.
        if (Vector3::Dot(n, (a + c) * 0.5f - center) < 0) n = n * -1.f;  // outward
        // An upright box keeps just its top, as its sides have n.y of 0. A tilted one can keep up
        // to three faces.
        if (n.y <= 0) continue;
        int base = static_cast<int>(input.vertices.size());
        input.vertices.insert(input.vertices.end(), {a, b, c, d});
        input.triangles.insert(input.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void AddWalkable(const Collider& c, NavMeshInput& input) {
    WorldShape w = WorldShapeOf(c);
    switch (w.local.shape.type) {
        case PhysicsShapeType::Box:
            AddBoxTop(w, input);
            return;
        case PhysicsShapeType::Mesh:
            // All triangles go in, whichever way they face; a shape without mesh data adds
            // nothing.
            if (w.local.shape.mesh) AddTriangles(w, input.vertices, input.triangles);
            return;
        default: {  // round shapes: the top of their box
            Bounds b = c.bounds();
            // A sphere of radius 2 centred at y 5 becomes a flat 4 by 4 square at y 7.
            input.AddGroundQuad({b.center.x, b.max().y, b.center.z}, b.size().x, b.size().z);
            return;
        }
    }
}

// Standing while the collider is on and still covers the middle of where it was.
std::function<bool()> StillStanding(const Collider& c) {
    // The test is stored with the navmesh and may outlive the collider, so it holds a weak
    // pointer: it neither keeps the collider alive nor reads it after it is gone.
    std::weak_ptr<const Component> weak = c.weak_from_this();
    Vector3 home = c.bounds().center;
    return [weak, home] {
        auto component = weak.lock();
        if (!component || component->IsDestroyed() || !component->isActiveAndEnabled()) return false;
        // The cast is valid because the pointer was made from a Collider. Small shifts still count
        // as standing: a box 4 wide moved sideways by 1 covers its old centre, moved by 3 it does
        // not.
        return static_cast<const Collider&>(*component).bounds().Contains(home);
    };
}

void AddObstacle(const Collider& c, NavMeshInput& input) {
    WorldShape w = WorldShapeOf(c);
    switch (w.local.shape.type) {
        case PhysicsShapeType::Box: {
            Vector3 h = w.local.shape.halfExtents;
            input.boxes.push_back(
                {w.position, {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)}, w.rotation, StillStanding(c)});
            return;
        }
        case PhysicsShapeType::Mesh:
            // Mesh obstacles carry no standing test, unlike the boxes.
            if (w.local.shape.mesh) AddTriangles(w, input.obstacleVertices, input.obstacleTriangles);
            return;
        default: {
            Bounds b = c.bounds();
            // Round shapes are cut as their world-aligned box, so a sphere of radius 1 blocks a 2
            // by 2 square, corners included.
            input.boxes.push_back({b.center, b.extents, Quaternion::identity(), StillStanding(c)});
            return;
        }
    }
}

}  // namespace

// An unset obstacle list means every layer except the kNeverObstacles ones, while a list that is
// set but empty means no obstacles. With Ground, Monster and Default at 0, 1 and 2 and neither
// list set, walkable is 1 and obstacles go from 7 to 5 to 4.
NavLayerMasks NavMeshStageBuilder::LayerMasks(const SceneSettings& s) {
    NavLayerMasks masks;
    masks.walkable = MaskOf(s, s.navWalkableLayers.value_or(std::vector<std::string>{"Ground"}));
    if (s.navObstacleLayers) {
        masks.obstacles = MaskOf(s, *s.navObstacleLayers);
    } else {
        int layers = static_cast<int>(std::min<size_t>(s.layers.size(), 32));
        for (int i = 0; i < layers; ++i) masks.obstacles |= 1 << i;
        for (const char* name : kNeverObstacles)
            if (int i = s.LayerIndex(name); i >= 0 && i < 32) masks.obstacles &= ~(1 << i);
    }
    masks.obstacles &= ~masks.walkable;  // ground is never cut out of itself
    return masks;
}

NavMeshInput NavMeshStageBuilder::Collect(const Scene& scene, NavLayerMasks masks, NavStageBuildReport* report) {
    NavMeshInput input;
    int walkable = 0, obstacles = 0;
    for (const Collider* c : scene.FindObjectsOfType<Collider>()) {
        int layer = c->gameObject().layer();
        // The layer range is checked before the shift below, which is undefined for a negative or
        // too large count.
        if (!c->isActiveAndEnabled() || c->isTrigger || layer < 0 || layer >= 32) continue;
        int bit = 1 << layer;
        // The mask test comes first, sparing other layers the walk up through the parents.
        if (!(bit & (masks.walkable | masks.obstacles)) || MovesWithABody(*c)) continue;
        // Walkable wins if a caller passes masks that overlap.
        if (bit & masks.walkable) {
            AddWalkable(*c, input);
            ++walkable;
        } else {
            AddObstacle(*c, input);
            ++obstacles;
        }
    }
    if (report) {
        report->walkableColliders = walkable;
        report->obstacleColliders = obstacles;
    }
    return input;
}

NavStageBuildReport NavMeshStageBuilder::BuildForStage(Scene& scene) {
    NavStageBuildReport report;
    double start = NowMs();
    NavMeshInput input = Collect(scene, LayerMasks(scene.settings()), &report);
    report.collectMs = NowMs() - start;
    char line[256];
    // Empty looks at the ground triangles alone, so a stage with nothing but obstacles ends here
    // too.
    if (input.Empty()) {
        std::snprintf(line, sizeof line, "navmesh: stage \"%s\" has no walkable colliders; no navmesh",
                      scene.name().c_str());
        report.message = line;
        Debug::Log(report.message);
        if (NavMesh* old = scene.TryGetSystem<NavMesh>()) old->Clear();  // no mesh of an earlier stage
        return report;
    }
    NavMesh& mesh = scene.GetSystem<NavMesh>();
    // Must come before Build, which uses the agent and voxel sizes set here.
    mesh.ApplySceneSettings(scene.settings());
    report.built = mesh.Build(input);
    // Collecting is taken off the total: 30 ms since start with 10 ms of collecting leaves 20.
    report.buildMs = NowMs() - start - report.collectMs;
    if (!report.built) {
        report.message = "navmesh: stage \"" + scene.name() + "\" build failed: " + mesh.lastError();
        Debug::LogWarning(report.message);
        // A failed Build keeps the previous mesh, which need not match this stage's ground, so it
        // is dropped.
        mesh.Clear();
        return report;
    }
    // snprintf stops at the buffer's end, so a very long stage name shortens the line instead of
    // overrunning it.
    std::snprintf(line, sizeof line,
                  "navmesh: stage \"%s\" built in %.1f ms (%d walkable colliders, %d obstacles, %d tiles, "
                  "%d polygons)",
                  scene.name().c_str(), report.collectMs + report.buildMs, report.walkableColliders,
                  report.obstacleColliders, mesh.tileCount(), mesh.polygonCount());
    report.message = line;
    Debug::Log(report.message);
    return report;
}

namespace {
// Every stage file that loads gets its navmesh before its first frame.
[[maybe_unused]] const bool kRegistered = [] {
    Scene::AddStageLoadedHook([](Scene& scene) { NavMeshStageBuilder::BuildForStage(scene); });
    return true;
}();
}  // namespace

}  // namespace mega
