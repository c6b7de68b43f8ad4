#pragma once
// The volumes of the boxes cut out of a navmesh, for telling whether a point stands inside one.
// The mesh edge runs an agent radius outside each box, so a nearest-point search from a point
// just inside a wall would find the street outside; callers that place agents and destinations
// ask here first. Buckets on a coarse grid keep the test cheap for a city of boxes.
#include <functional>
#include <vector>

#include "platform/core/Math.hpp"

namespace mega {

struct NavMeshBox;

class NavObstacleIndex {
public:
    // `belowBase`: how far under a box's base a point still counts as inside it.
    void Build(const std::vector<NavMeshBox>& boxes, float belowBase);
    void Clear();
    bool Contains(Vector3 p) const;
    bool Empty() const { return volumes_.empty(); }

private:
    struct Volume {
        Vector3 center;
        Vector3 halfExtents;
        Quaternion toLocal;
        float minY, maxY;
        std::function<bool()> standing;  // unset: always
    };
    int CellOf(float x, float z) const;  // -1 outside the grid
    bool Inside(const Volume& v, Vector3 p) const;

    std::vector<Volume> volumes_;
    std::vector<std::vector<int>> cells_;
    float originX_ = 0, originZ_ = 0, cellSize_ = 8.f;
    int columns_ = 0, rows_ = 0;
};

}  // namespace mega
