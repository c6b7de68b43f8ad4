#pragma once
// The navigation mesh of a stage: built once at load from the walkable ground with the static
// obstacles (buildings, walls) cut out, then queried for nearest points and paths. Built in
// tiles so that a large city stays fast to build and each tile stays small for the queries.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Scene.hpp"
#include "platform/navigation/NavObstacleIndex.hpp"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace mega {

class NavCrowd;

struct NavMeshBuildSettings {
    float cellSize = 0.4f;       // horizontal voxel size; two thirds of the agent radius keeps loads fast
    float cellHeight = 0.2f;
    float agentRadius = 0.6f;    // walkable area is shrunk by this much around every obstacle
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.5f;  // kerbs and steps up to this height are walked over
    float agentMaxSlope = 45.f;  // degrees
    int tileSize = 128;          // cells per tile side
    float maxEdgeLength = 12.f;
    float maxSimplificationError = 1.3f;
    float minRegionSize = 8.f;    // cells per side; smaller islands are dropped
    float mergeRegionSize = 20.f;
    float detailSampleDistance = 6.f;   // in cells
    float detailSampleMaxError = 1.f;   // in cell heights
    int buildThreads = 0;               // 0: one per core (at most 8)
};

// An obstacle box: a building or a wall; its footprint (the box seen from above) is cut out.
struct NavMeshBox {
    Vector3 center;
    Vector3 halfExtents;
    Quaternion rotation;
    // Whether the obstacle still stands. The cut stays until the next build, but once a prop is
    // smashed or a building blown away, points where it stood are places and destinations again
    // (the nearest mesh point beside them). Unset: it always stands.
    std::function<bool()> standing = nullptr;
};

struct NavMeshInput {
    // Walkable ground as an indexed triangle list; either winding is accepted.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<NavMeshBox> boxes;
    // Other static obstacles as open triangle geometry (walls, fences). They block what they
    // cover up to their height; a closed volume is better given as boxes.
    std::vector<Vector3> obstacleVertices;
    std::vector<int> obstacleTriangles;

    void AddGroundQuad(Vector3 center, float sizeX, float sizeZ);
    void AddBox(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::identity());
    bool Empty() const { return triangles.empty(); }
};

class NavMesh : public SceneSystem {
public:
    NavMesh();
    // As a scene server: agent size from the stage settings.
    explicit NavMesh(Scene& scene);
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    NavMeshBuildSettings settings;
    double lastBuildMs = 0;

    // Agent size from the stage; the voxel size follows the radius.
    void ApplySceneSettings(const SceneSettings& stage);

    // Replaces the mesh on success (the crowds on it place their agents again); on failure
    // keeps the previous one and sets lastError().
    bool Build(const NavMeshInput& input);
    void Clear();
    bool IsBuilt() const { return mesh_ != nullptr; }
    const std::string& lastError() const { return lastError_; }
    // Grows with every successful build or clear, so users can tell that the mesh changed.
    uint64_t version() const { return version_; }
    int tileCount() const { return tileCount_; }
    int polygonCount() const { return polygonCount_; }

    // Nearest point of the mesh within maxDistance of p, wherever p is (also from inside an
    // obstacle: this is how to find the way out of one).
    bool SamplePosition(Vector3 p, float maxDistance, Vector3& onMesh) const;
    // Straight path corners from the mesh point nearest `from` to the one nearest `to`; false
    // when either end is off the mesh, inside an obstacle, or the destination cannot be reached.
    bool FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const;
    // Whether p stands inside one of the boxes cut out of the mesh that still stands: such a
    // point is never an agent's place or destination, even when the street beside the wall is
    // within reach.
    bool IsInsideObstacle(Vector3 p) const { return obstacles_.Contains(p); }

    // Box within which endpoints of queries are placed on the mesh (half size).
    Vector3 queryExtents() const;

    // For the crowd.
    dtNavMesh* detourMesh() const { return mesh_; }
    const dtQueryFilter& filter() const { return *filter_; }

private:
    friend class NavCrowd;
    void Release();
    void NotifyCrowds();
    bool BuildTiles(const NavMeshInput& input, dtNavMesh& mesh, int& tiles, int& polys);
    bool Fail(const std::string& message);

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    std::string lastError_;
    uint64_t version_ = 0;
    int tileCount_ = 0;
    int polygonCount_ = 0;
    std::vector<NavCrowd*> crowds_;
    NavObstacleIndex obstacles_;
};

}  // namespace mega
