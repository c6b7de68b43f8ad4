#pragma once
// Cuts a closed triangle mesh by a plane into two closed hulls, each closed by a cut face (the
// cap) of its own. The object-level calls cut what a MeshRenderer draws by a plane in world space
// and turn the hulls into new scene objects.
#include <memory>
#include <optional>

#include "platform/core/Material.hpp"
#include "platform/geometry/Mesh.hpp"

namespace mega {

class GameObject;

struct SlicedHull {
    std::shared_ptr<Mesh> upperHull;  // the side the normal points to
    std::shared_ptr<Mesh> lowerHull;
    // Submesh of both hulls that holds the cut face, for the cross-section material.
    int crossSectionSubmesh = 0;

    // A new root object in the world pose and scale of `original` (and on its layer), drawing
    // the hull with a copy of the original's MeshRenderer: its size, drawn colour, shadows and
    // materials, with `crossSectionMaterial` on the cut face (the original's first material when
    // null). Null when `original` draws nothing.
    GameObject* CreateUpperHull(GameObject& original, const MaterialPtr& crossSectionMaterial) const;
    GameObject* CreateLowerHull(GameObject& original, const MaterialPtr& crossSectionMaterial) const;
};

class MeshSlicer {
public:
    // The hulls keep the mesh's submeshes; the cut face goes into `crossSectionSubmesh` when that
    // names an existing slot (a hull cut again keeps one cut slot), else into a new last slot.
    // Nothing when the plane misses or only touches the mesh. A watertight mesh gives watertight
    // hulls; open pieces (loose quads) are cut but leave no cap.
    // Plane point and normal are in the mesh's own space.
    static std::optional<SlicedHull> Slice(const Mesh& mesh, Vector3 planePoint, Vector3 planeNormal,
                                           int crossSectionSubmesh = -1);
    // Cuts the mesh that the object's MeshRenderer draws by a plane in world space. When the
    // renderer already draws `crossSectionMaterial` in some slot (a hull cut again), the new cut
    // face joins that slot. Nothing when the object has no renderer or mesh, or the plane misses.
    static std::optional<SlicedHull> Slice(const GameObject& object, Vector3 worldPoint, Vector3 worldNormal,
                                           const MaterialPtr& crossSectionMaterial);
};

}  // namespace mega
