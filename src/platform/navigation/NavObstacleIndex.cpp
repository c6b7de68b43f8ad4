/*
 * Tests points against rotated boxes through a uniform grid laid over their xz footprints. Build
 * turns each box into a volume and lists its index in every cell its footprint rectangle touches,
 * so Contains maps a point to one cell and tests just the volumes listed there. Each Build
 * replaces the previous contents. Before the first Build, or after Clear, the grid has no columns
 * or rows and every query answers false.
 */
#include "platform/navigation/NavObstacleIndex.hpp"

#include <algorithm>
#include <cmath>

#include "platform/navigation/NavMesh.hpp"

namespace mega {
namespace {
constexpr int kMaxCellsPerSide = 256;
}  // namespace

void NavObstacleIndex::Clear() {
    volumes_.clear();
    cells_.clear();
    columns_ = rows_ = 0;
}

void NavObstacleIndex::Build(const std::vector<NavMeshBox>& boxes, float belowBase) {
    Clear();
    if (boxes.empty()) return;
    std::vector<Vector3> lo, hi;  // footprint rectangles, y unused
    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    for (const NavMeshBox& b : boxes) {
        // The height range starts inverted so the first corner sets both ends. The inverse
        // rotation is stored because Inside measures points in the box's own frame.
        Volume v{b.center, b.halfExtents, Quaternion::Inverse(b.rotation), INFINITY, -INFINITY, b.standing};
        Vector3 l{INFINITY, 0, INFINITY}, h{-INFINITY, 0, -INFINITY};
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the signs: i = 5 (binary 101) gives +x, -y, +z.
            Vector3 corner{(i & 1 ? 1.f : -1.f) * b.halfExtents.x, (i & 2 ? 1.f : -1.f) * b.halfExtents.y,
                           (i & 4 ? 1.f : -1.f) * b.halfExtents.z};
            Vector3 p = b.center + b.rotation * corner;
            v.minY = std::min(v.minY, p.y);
            v.maxY = std::max(v.maxY, p.y);
            l = {std::min(l.x, p.x), 0, std::min(l.z, p.z)};
            h = {std::max(h.x, p.x), 0, std::max(h.z, p.z)};
        }
        // The margin goes into the world height range alone, which is enough because Inside never
        // compares local y with the half extents.
        v.minY -= belowBase;
        volumes_.push_back(v);
        lo.push_back(l);
        hi.push_back(h);
        minX = std::min(minX, l.x);
        minZ = std::min(minZ, l.z);
        maxX = std::max(maxX, h.x);
        maxZ = std::max(maxZ, h.z);
    }
    // Coarser cells for huge stages, so the grid stays small.
    cellSize_ = std::max(8.f, std::max(maxX - minX, maxZ - minZ) / kMaxCellsPerSide);
    originX_ = minX;
    originZ_ = minZ;
    // The extra column and row hold points on the far edge: an extent of 96 with cells of 8 gives
    // 12 + 1 = 13 columns, and x = 96 past the origin falls into column 12.
    columns_ = static_cast<int>((maxX - minX) / cellSize_) + 1;
    rows_ = static_cast<int>((maxZ - minZ) / cellSize_) + 1;
    cells_.assign(static_cast<size_t>(columns_ * rows_), {});
    for (size_t i = 0; i < volumes_.size(); ++i) {
        // Uses the same origin and truncation as CellOf; if the two differed, a point could be
        // looked up in a cell that does not list its box.
        int x0 = static_cast<int>((lo[i].x - originX_) / cellSize_), x1 = static_cast<int>((hi[i].x - originX_) / cellSize_);
        int z0 = static_cast<int>((lo[i].z - originZ_) / cellSize_), z1 = static_cast<int>((hi[i].z - originZ_) / cellSize_);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) cells_[static_cast<size_t>(z * columns_ + x)].push_back(static_cast<int>(i));
    }
}

int NavObstacleIndex::CellOf(float x, float z) const {
    float fx = (x - originX_) / cellSize_, fz = (z - originZ_) / cellSize_;
    // Negatives must be refused before the cast, which truncates toward zero and would turn -0.5
    // into cell 0.
    if (!(fx >= 0 && fz >= 0)) return -1;  // also refuses NaN
    int cx = static_cast<int>(fx), cz = static_cast<int>(fz);
    if (cx >= columns_ || cz >= rows_) return -1;
    return cz * columns_ + cx;
}

// Strictly inside: a point on a wall's face (a monster leaning on it) is still outside.
bool NavObstacleIndex::Inside(const Volume& v, Vector3 p) const {
    if (p.y < v.minY || p.y > v.maxY) return false;
    Vector3 local = v.toLocal * (p - v.center);
    if (std::fabs(local.x) >= v.halfExtents.x || std::fabs(local.z) >= v.halfExtents.z) return false;
    // The callback is asked at query time and after the cheaper tests, so a box can stop counting
    // without a rebuild.
    return !v.standing || v.standing();
}

bool NavObstacleIndex::Contains(Vector3 p) const {
    int cell = CellOf(p.x, p.z);
    if (cell < 0) return false;
    for (int i : cells_[static_cast<size_t>(cell)])
        if (Inside(volumes_[static_cast<size_t>(i)], p)) return true;
    return false;
}

}  // namespace mega
