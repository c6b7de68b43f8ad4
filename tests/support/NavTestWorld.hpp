#pragma once
// Small worlds and geometric checks shared by the navigation tests.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/navigation/NavMesh.hpp"

namespace mega::navtest {

// A 60 m square of ground with an 8 m square, 12 m tall building in the middle; the two
// points west and east of it can only see each other through the building.
inline const NavMeshBox kBuilding{{0, 6, 0}, {4, 6, 4}, Quaternion::identity()};
inline constexpr Vector3 kWest{-15, 0, 0};
inline constexpr Vector3 kEast{15, 0, 0};

inline NavMeshInput BlockWorld() {
    NavMeshInput input;
    input.AddGroundQuad({0, 0, 0}, 60, 60);
    input.boxes.push_back(kBuilding);
    return input;
}

inline Vector3 ToBoxLocal(Vector3 p, const NavMeshBox& box) {
    return Quaternion::Inverse(box.rotation) * (p - box.center);
}

// Whether the segment crosses the box seen from above, grown by `margin` on every side.
inline bool SegmentHitsFootprint(Vector3 a, Vector3 b, const NavMeshBox& box, float margin) {
    Vector3 la = ToBoxLocal(a, box), lb = ToBoxLocal(b, box), d = lb - la;
    float t0 = 0, t1 = 1;
    const float start[2] = {la.x, la.z}, dir[2] = {d.x, d.z};
    const float half[2] = {box.halfExtents.x + margin, box.halfExtents.z + margin};
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(dir[k]) < 1e-9f) {
            if (std::fabs(start[k]) > half[k]) return false;
            continue;
        }
        float ta = (-half[k] - start[k]) / dir[k], tb = (half[k] - start[k]) / dir[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

inline bool InsideFootprint(Vector3 p, const NavMeshBox& box, float margin = 0) {
    return SegmentHitsFootprint(p, p, box, margin);
}

inline float PathLength(const std::vector<Vector3>& corners) {
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += Vector3::Distance(corners[i - 1], corners[i]);
    return length;
}

inline float FlatDistance(Vector3 a, Vector3 b) {
    a.y = b.y = 0;
    return Vector3::Distance(a, b);
}

}  // namespace mega::navtest
