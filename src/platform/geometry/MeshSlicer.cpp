#include "platform/geometry/MeshSlicer.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "platform/geometry/Triangulator.hpp"

namespace mega {
namespace {

// Bit-exact identity of a cut: the two corner positions of the crossed edge. Corners split for
// seams or hard edges share it, so the cut face meets every side piece.
struct EdgeKey {
    uint32_t bits[6];
    bool operator==(const EdgeKey& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};
struct EdgeKeyHash {
    size_t operator()(const EdgeKey& k) const {
        uint64_t h = 1469598103934665603ull;
        for (uint32_t b : k.bits) h = (h ^ b) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};
uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v + 0.f); }  // -0 and +0 are one point
EdgeKey KeyOf(Vector3 a, Vector3 b) { return {{Bits(a.x), Bits(a.y), Bits(a.z), Bits(b.x), Bits(b.y), Bits(b.z)}}; }

// One output hull: source vertices copied on first use, cut vertices made once per source edge.
class HullBuilder {
public:
    HullBuilder(const Mesh& source, size_t slotCount)
        : source_(source), remap_(source.vertices.size(), -1), slots_(slotCount) {}

    uint32_t Keep(uint32_t index) {
        int& mapped = remap_[index];
        if (mapped < 0) {
            mapped = static_cast<int>(mesh_.vertices.size());
            Push(source_.vertices[index], Normal(index), Uv(index), ColorOf(index));
        }
        return static_cast<uint32_t>(mapped);
    }

    // The point at t from `above` to `below`; position given so every copy of the cut agrees.
    uint32_t Cut(uint32_t above, uint32_t below, float t, Vector3 position) {
        uint64_t key = (static_cast<uint64_t>(above) << 32) | below;
        auto [it, added] = cuts_.try_emplace(key, static_cast<uint32_t>(mesh_.vertices.size()));
        if (added) {
            Vector3 n = Vector3::Lerp(Normal(above), Normal(below), t).Normalized();
            Vector2 uv = Uv(above) + (Uv(below) - Uv(above)) * t;
            Push(position, n, uv, Color::Lerp(ColorOf(above), ColorOf(below), t));
        }
        return it->second;
    }

    // Cutting a sliver can round two corners onto one point; such a face has no area and leaving
    // it out keeps the hull closed (its two real edges were each other's twin).
    void Triangle(size_t slot, uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = mesh_.vertices;
        if (v[a] == v[b] || v[b] == v[c] || v[c] == v[a]) return;
        slots_[slot].insert(slots_[slot].end(), {a, b, c});
    }

    // The cut face: its own vertices (a hard edge with the sides), facing `normal`.
    void Cap(size_t slot, const std::vector<Vector3>& points, const std::vector<Vector2>& uvs,
             const std::vector<uint32_t>& tris, Vector3 normal, bool reverse) {
        std::unordered_map<uint32_t, uint32_t> local;
        auto vertex = [&](uint32_t id) {
            auto [it, added] = local.try_emplace(id, static_cast<uint32_t>(mesh_.vertices.size()));
            if (added) Push(points[id], normal, uvs[id], Color::white());
            return it->second;
        };
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            uint32_t a = vertex(tris[i]), b = vertex(tris[i + 1]), c = vertex(tris[i + 2]);
            if (reverse) std::swap(b, c);
            Triangle(slot, a, b, c);
        }
    }

    bool Empty() const {
        return std::all_of(slots_.begin(), slots_.end(), [](const auto& s) { return s.empty(); });
    }

    std::shared_ptr<Mesh> Finish(const std::string& name) {
        auto mesh = std::make_shared<Mesh>(std::move(mesh_));
        mesh->name = name;
        if (source_.uv.size() != source_.vertices.size()) mesh->uv.clear();
        if (source_.colors.size() != source_.vertices.size()) mesh->colors.clear();
        mesh->SetSubMeshes(slots_);
        mesh->RecalculateBounds();
        return mesh;
    }

private:
    Vector3 Normal(uint32_t i) const { return i < source_.normals.size() ? source_.normals[i] : Vector3::zero(); }
    Vector2 Uv(uint32_t i) const { return i < source_.uv.size() ? source_.uv[i] : Vector2{}; }
    Color ColorOf(uint32_t i) const { return i < source_.colors.size() ? source_.colors[i] : Color::white(); }
    void Push(Vector3 p, Vector3 n, Vector2 uv, Color c) {
        mesh_.vertices.push_back(p);
        mesh_.normals.push_back(n);
        mesh_.uv.push_back(uv);
        mesh_.colors.push_back(c);
    }

    const Mesh& source_;
    Mesh mesh_;
    std::vector<int> remap_;
    std::unordered_map<uint64_t, uint32_t> cuts_;
    std::vector<std::vector<uint32_t>> slots_;
};

class Slicer {
public:
    Slicer(const Mesh& mesh, Vector3 point, Vector3 normal, size_t slots)
        : mesh_(mesh), point_(point), normal_(normal), upper_(mesh, slots), lower_(mesh, slots) {}

    // Signed distances with the plane moved off every vertex; false when it misses the mesh.
    bool Classify();
    void SplitTriangles();
    void CloseCaps(size_t capSlot);
    SlicedHull Finish(int capSlot) {
        return {upper_.Finish(mesh_.name + " upper"), lower_.Finish(mesh_.name + " lower"), capSlot};
    }
    bool Empty() const { return upper_.Empty() || lower_.Empty(); }

private:
    bool Above(uint32_t i) const { return distance_[i] > 0; }
    void Split(size_t slot, uint32_t a, uint32_t b, uint32_t c);
    uint32_t CutPoint(uint32_t above, uint32_t below, float& t);
    std::vector<std::vector<uint32_t>> Loops() const;

    const Mesh& mesh_;
    Vector3 point_, normal_;
    std::vector<float> distance_;
    HullBuilder upper_, lower_;
    std::vector<Vector3> capPoints_;
    std::unordered_map<EdgeKey, uint32_t, EdgeKeyHash> capIds_;
    std::vector<std::pair<uint32_t, uint32_t>> capEdges_;  // the upper cap's boundary, in its winding
};

bool Slicer::Classify() {
    if (mesh_.vertices.empty()) return false;
    distance_.resize(mesh_.vertices.size());
    Bounds box;
    box.center = mesh_.vertices[0];
    for (size_t i = 0; i < distance_.size(); ++i) {
        distance_[i] = Vector3::Dot(mesh_.vertices[i] - point_, normal_);
        box.Encapsulate(mesh_.vertices[i]);
    }
    auto [lo, hi] = std::minmax_element(distance_.begin(), distance_.end());
    float eps = 1e-5f * std::max(box.size().Magnitude(), 1e-3f);
    if (*hi <= eps || *lo >= -eps) return false;
    // A vertex on the plane would make zero-length cuts; a shift this small is never seen.
    float offset = 0;
    for (int attempt = 1; attempt < 200; ++attempt) {
        bool clear = std::none_of(distance_.begin(), distance_.end(),
                                  [&](float d) { return std::abs(d - offset) <= eps; });
        if (clear) break;
        offset = eps * 2.f * static_cast<float>((attempt + 1) / 2) * (attempt % 2 ? 1.f : -1.f);
    }
    for (float& d : distance_) d -= offset;
    return true;
}

uint32_t Slicer::CutPoint(uint32_t above, uint32_t below, float& t) {
    Vector3 a = mesh_.vertices[above], b = mesh_.vertices[below];
    t = distance_[above] / (distance_[above] - distance_[below]);
    auto [it, added] = capIds_.try_emplace(KeyOf(a, b), static_cast<uint32_t>(capPoints_.size()));
    if (added) capPoints_.push_back(Vector3::Lerp(a, b, t));
    return it->second;
}

void Slicer::SplitTriangles() {
    for (int s = 0; s < mesh_.subMeshCount(); ++s) {
        std::span<const uint32_t> tris = mesh_.GetTriangles(s);
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            int above = Above(a) + Above(b) + Above(c);
            size_t slot = static_cast<size_t>(s);
            if (above == 3) upper_.Triangle(slot, upper_.Keep(a), upper_.Keep(b), upper_.Keep(c));
            else if (above == 0) lower_.Triangle(slot, lower_.Keep(a), lower_.Keep(b), lower_.Keep(c));
            // Turn the corner alone on its side to the front, keeping the winding.
            else if (Above(a) != Above(b) && Above(a) != Above(c)) Split(slot, a, b, c);
            else if (Above(b) != Above(a)) Split(slot, b, c, a);
            else Split(slot, c, a, b);
        }
    }
}

// `a` is alone on its side: it keeps one triangle, `b` and `c` keep a quad made of two.
void Slicer::Split(size_t slot, uint32_t a, uint32_t b, uint32_t c) {
    bool aUp = Above(a);
    HullBuilder& lone = aUp ? upper_ : lower_;
    HullBuilder& pair = aUp ? lower_ : upper_;
    float tab = 0, tac = 0;
    uint32_t idAb = aUp ? CutPoint(a, b, tab) : CutPoint(b, a, tab);
    uint32_t idAc = aUp ? CutPoint(a, c, tac) : CutPoint(c, a, tac);
    auto cut = [&](HullBuilder& h, uint32_t other, uint32_t id, float t) {
        return aUp ? h.Cut(a, other, t, capPoints_[id]) : h.Cut(other, a, t, capPoints_[id]);
    };
    uint32_t loneAb = cut(lone, b, idAb, tab), loneAc = cut(lone, c, idAc, tac);
    uint32_t pairAb = cut(pair, b, idAb, tab), pairAc = cut(pair, c, idAc, tac);
    lone.Triangle(slot, lone.Keep(a), loneAb, loneAc);
    pair.Triangle(slot, pairAb, pair.Keep(b), pair.Keep(c));
    pair.Triangle(slot, pairAb, pair.Keep(c), pairAc);
    // The cap runs against the upper side's cut edge.
    if (aUp) capEdges_.emplace_back(idAc, idAb);
    else capEdges_.emplace_back(idAb, idAc);
}

// Closed chains of cut edges; open ones come from open pieces of the mesh and are dropped.
std::vector<std::vector<uint32_t>> Slicer::Loops() const {
    std::vector<std::vector<size_t>> outgoing(capPoints_.size());
    for (size_t e = 0; e < capEdges_.size(); ++e) outgoing[capEdges_[e].first].push_back(e);
    std::vector<bool> used(capEdges_.size(), false);
    auto take = [&](uint32_t from) -> int {
        for (size_t e : outgoing[from])
            if (!used[e]) {
                used[e] = true;
                return static_cast<int>(capEdges_[e].second);
            }
        return -1;
    };
    std::vector<std::vector<uint32_t>> loops;
    for (size_t e = 0; e < capEdges_.size(); ++e) {
        if (used[e]) continue;
        used[e] = true;
        std::vector<uint32_t> chain{capEdges_[e].first};
        int at = static_cast<int>(capEdges_[e].second);
        while (at >= 0 && static_cast<uint32_t>(at) != chain.front()) {
            chain.push_back(static_cast<uint32_t>(at));
            at = take(static_cast<uint32_t>(at));
        }
        if (at >= 0 && chain.size() >= 3) loops.push_back(std::move(chain));
    }
    return loops;
}

void Slicer::CloseCaps(size_t capSlot) {
    // Frame with Cross(u, v) = -normal: the upper cap's outlines then run counter-clockwise.
    Vector3 axis = std::abs(normal_.y) < 0.9f ? Vector3::up() : Vector3::right();
    Vector3 u = Vector3::Cross(axis, normal_).Normalized();
    Vector3 v = Vector3::Cross(-normal_, u);
    std::vector<Vector2> uvs(capPoints_.size());
    Vector2 lowest{INFINITY, INFINITY};
    for (size_t i = 0; i < capPoints_.size(); ++i) {
        Vector3 d = capPoints_[i] - point_;
        uvs[i] = {Vector3::Dot(d, u), Vector3::Dot(d, v)};
        lowest = {std::min(lowest.x, uvs[i].x), std::min(lowest.y, uvs[i].y)};
    }
    // Shaders read a negative u as "no texture": keep the cap's uvs from 0 up.
    for (Vector2& uv : uvs) uv = uv - lowest;
    std::vector<std::vector<uint32_t>> loops = Loops();
    if (loops.empty()) return;
    std::vector<std::vector<Vector2>> outlines;
    std::vector<uint32_t> flat;
    for (const auto& loop : loops) {
        outlines.emplace_back();
        for (uint32_t id : loop) {
            outlines.back().push_back(uvs[id]);
            flat.push_back(id);
        }
    }
    std::vector<uint32_t> tris = Triangulator::Triangulate(outlines);
    for (uint32_t& t : tris) t = flat[t];
    upper_.Cap(capSlot, capPoints_, uvs, tris, -normal_, false);
    lower_.Cap(capSlot, capPoints_, uvs, tris, normal_, true);
}

// World plane into the model space of a renderer: points by the inverse matrix, normals by the
// transpose (a plane n.x = d in world is (M^T n).y = d in model space when x = M y).
void PlaneToModel(const Matrix4x4& model, Vector3& point, Vector3& normal) {
    point = model.Inverse().MultiplyPoint3x4(point);
    Vector3 n = normal;
    normal = {model.at(0, 0) * n.x + model.at(1, 0) * n.y + model.at(2, 0) * n.z,
              model.at(0, 1) * n.x + model.at(1, 1) * n.y + model.at(2, 1) * n.z,
              model.at(0, 2) * n.x + model.at(1, 2) * n.y + model.at(2, 2) * n.z};
}

GameObject* CreateHull(GameObject& original, const std::shared_ptr<Mesh>& hull, int capSlot,
                       const MaterialPtr& crossSectionMaterial, const char* suffix) {
    auto* source = original.GetComponent<MeshRenderer>();
    if (!source || !hull) return nullptr;
    GameObject& object = original.scene().CreateGameObject(original.name() + suffix);
    object.SetLayer(original.layer());
    Transform& from = original.transform();
    object.transform().SetPositionAndRotation(from.position(), from.rotation());
    object.transform().SetLocalScale(from.lossyScale());

    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.size = source->size;
    // The drawn colour, so a palette-tinted model keeps its tint on a mesh without a palette.
    renderer.color = source->DrawColor();
    renderer.castShadows = source->castShadows;
    renderer.SetMesh(hull);
    std::vector<MaterialPtr> materials = source->GetMaterials();
    size_t slots = static_cast<size_t>(std::max(hull->subMeshCount(), capSlot + 1));
    materials.resize(std::max(materials.size(), slots), materials.front());
    materials.resize(slots);
    materials[static_cast<size_t>(capSlot)] = crossSectionMaterial ? crossSectionMaterial : materials.front();
    renderer.SetMaterials(std::move(materials));
    return &object;
}

}  // namespace

GameObject* SlicedHull::CreateUpperHull(GameObject& original, const MaterialPtr& crossSectionMaterial) const {
    return CreateHull(original, upperHull, crossSectionSubmesh, crossSectionMaterial, "_Upper_Hull");
}

GameObject* SlicedHull::CreateLowerHull(GameObject& original, const MaterialPtr& crossSectionMaterial) const {
    return CreateHull(original, lowerHull, crossSectionSubmesh, crossSectionMaterial, "_Lower_Hull");
}

std::optional<SlicedHull> MeshSlicer::Slice(const GameObject& object, Vector3 worldPoint, Vector3 worldNormal,
                                            const MaterialPtr& crossSectionMaterial) {
    const auto* renderer = object.GetComponent<MeshRenderer>();
    std::shared_ptr<Mesh> mesh = renderer ? renderer->GetMesh() : nullptr;
    if (!mesh) return std::nullopt;
    int capSlot = -1;
    const std::vector<MaterialPtr>& materials = renderer->GetMaterials();
    if (crossSectionMaterial)
        if (auto it = std::find(materials.begin(), materials.end(), crossSectionMaterial); it != materials.end())
            capSlot = static_cast<int>(it - materials.begin());
    PlaneToModel(renderer->ModelMatrix(), worldPoint, worldNormal);
    return Slice(*mesh, worldPoint, worldNormal, capSlot);
}

std::optional<SlicedHull> MeshSlicer::Slice(const Mesh& mesh, Vector3 planePoint, Vector3 planeNormal,
                                            int crossSectionSubmesh) {
    Vector3 normal = planeNormal.Normalized();
    if (normal == Vector3::zero()) return std::nullopt;
    int slots = mesh.subMeshCount();
    int capSlot = crossSectionSubmesh >= 0 && crossSectionSubmesh < slots ? crossSectionSubmesh : slots;
    Slicer slicer(mesh, planePoint, normal, static_cast<size_t>(std::max(slots, capSlot + 1)));
    if (!slicer.Classify()) return std::nullopt;
    slicer.SplitTriangles();
    if (slicer.Empty()) return std::nullopt;
    slicer.CloseCaps(static_cast<size_t>(capSlot));
    return slicer.Finish(capSlot);
}

}  // namespace mega
