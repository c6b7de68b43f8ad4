#pragma once
// Triangulation of plane polygons with holes (ear clipping after bridging each hole into its
// outer boundary). Used to close sliced hulls and to cap extruded footprints.
#include <cstdint>
#include <vector>

#include "platform/core/Math.hpp"

namespace mega {

class Triangulator {
public:
    // Outer boundaries run counter-clockwise (x right, y up) and holes clockwise; each hole goes
    // to the smallest outer boundary around it. Returns index triples into the loops' points taken
    // in order as one list, each triple counter-clockwise. Collinear points are kept (the caller's
    // edges must all be used), loops with fewer than three points or no area are skipped.
    static std::vector<uint32_t> Triangulate(const std::vector<std::vector<Vector2>>& loops);

    // Twice the signed area: positive for counter-clockwise loops.
    static double SignedArea2(const std::vector<Vector2>& loop);
};

}  // namespace mega
