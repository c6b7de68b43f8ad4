#pragma once
// Cuts a closed triangle mesh by a plane into two closed hulls. Plane point and normal are in the
// mesh's own space (for a scaled object turn a world normal into local space with the inverse
// transpose, i.e. divide by the scale before normalising).
#include <memory>
#include <optional>

#include "platform/Mesh.hpp"

namespace mega {

struct SlicedHull {
    std::shared_ptr<Mesh> upperHull;  // the side the normal points to
    std::shared_ptr<Mesh> lowerHull;
    // Submesh of both hulls that holds the cut face, for the cross-section material.
    int crossSectionSubmesh = 0;
};

class MeshSlicer {
public:
    // The hulls keep the mesh's submeshes; the cut face goes into `crossSectionSubmesh` when that
    // names an existing slot (a hull cut again keeps one cut slot), else into a new last slot.
    // Nothing when the plane misses or only touches the mesh. A watertight mesh gives watertight
    // hulls; open pieces (loose quads) are cut but leave no cap.
    static std::optional<SlicedHull> Slice(const Mesh& mesh, Vector3 planePoint, Vector3 planeNormal,
                                           int crossSectionSubmesh = -1);
};

}  // namespace mega
