#pragma once
// Procedural meshes. Primitives are cached by their parameters so every renderer of the same
// shape shares one mesh: treat a cached mesh as read-only (copy it before editing).
// Primitives are centred on the origin with y up; faces wind outward (see Mesh.hpp).
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry/Mesh.hpp"

namespace mega {

// One piece of a combined mesh: a mesh placed by a matrix and tinted.
struct MeshPart {
    std::shared_ptr<const Mesh> mesh;
    Matrix4x4 transform;
    Color color = Color::white();
};

class MeshFactory {
public:
    static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one());
    // Axis along y. `flat` gives per-face normals (hard low-poly edges) instead of smooth sides.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.f, int segments = 16, bool flat = false);
    // Total height includes both half-spheres; `rings` counts the rows of one half-sphere.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.f, int segments = 16, int rings = 6,
                                         bool flat = false);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int rings = 12, int segments = 16, bool flat = false);
    // Base at -height/2, apex at +height/2.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.f, int segments = 16, bool flat = false);
    // Ground grid in x-z facing +y; single-sided, so not closed.
    static std::shared_ptr<Mesh> Plane(Vector2 size = {10.f, 10.f}, int subdivisions = 10);
    // A single quad in x-y facing -z (towards a camera looking along +z): windows, decals.
    static std::shared_ptr<Mesh> Quad(Vector2 size = {1.f, 1.f});

    // Not cached. A prism from a footprint (x, z) and holes, from y = 0 up to `height`, with
    // hard edges. Either winding is accepted.
    static std::shared_ptr<Mesh> Extrude(const std::vector<Vector2>& footprint, float height,
                                         const std::vector<std::vector<Vector2>>& holes = {});
    // Not cached. Bakes the parts into one mesh with one submesh, each part's colour multiplied
    // into its vertex colours: monsters, stickmen, vehicles and buildings in a single draw.
    static std::shared_ptr<Mesh> Combine(const std::vector<MeshPart>& parts, bool flat = false,
                                         const std::string& name = "Combined");

    static void ClearCache();
    static size_t CachedCount();
};

}  // namespace mega
