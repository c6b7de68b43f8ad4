/*
 * Bakes ground triangles, obstacle triangles and boxes into a tiled Detour navmesh with Recast,
 * then answers nearest-point and path queries on it. Build checks the input and fills a fresh mesh
 * through BuildTiles, which sorts the geometry into world-space triangles and footprints, has
 * worker threads voxelise the tiles and adds the results on the calling thread. The old mesh is
 * replaced just when the new one and its query are ready, so a failed build leaves the former one
 * in use. Crowds keep pointers into the Detour mesh, so after a swap or a Clear they are told to
 * rebind.
 */
#include "platform/navigation/NavMesh.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/navigation/NavCrowd.hpp"

namespace mega {
namespace {

// BuildTileData sets this on walkable polygons and the filter asks for it; a polygon without it is
// invisible to queries.
constexpr unsigned short kPolyFlagWalk = 1;
constexpr int kMaxVertsPerPoly = 6;
// Node pool of the path search. A search that runs out of nodes yields a partial path, which
// FindPath turns down.
constexpr int kQueryNodes = 8192;
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;
// 14 tile bits allow 16384 tiles and leave 8 of the 22 shared bits, so 256 polygons, to each tile.
constexpr int kMaxTileBits = 14;
constexpr int kMaxBuildThreads = 8;  // Detour refs have 22 bits for tile and polygon together

// A steady clock, so that a change of the system time cannot distort the measured build time.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Starts inside out, so the first Add sets all four sides and a rectangle without points overlaps
// no finite one. Touching edges count as overlap.
struct Rect {
    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    void Add(Vector3 p) {
        minX = std::min(minX, p.x);
        minZ = std::min(minZ, p.z);
        maxX = std::max(maxX, p.x);
        maxZ = std::max(maxZ, p.z);
    }
    bool Overlaps(const Rect& o) const {
        return minX <= o.maxX && maxX >= o.minX && minZ <= o.maxZ && maxZ >= o.minZ;
    }
};

// Collects Recast's error messages so a failed build can say why.
class BuildContext : public rcContext {
public:
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category == RC_LOG_ERROR) errors += std::string(errors.empty() ? "" : "; ") + msg;
    }
};

// Recast and Detour objects must go back through their own free functions; with these deleters
// unique_ptr does that on the early returns of a build too.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
struct MeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};

struct Triangle {
    Vector3 v[3];
    Rect rect;
    unsigned char area;
};

// An obstacle's footprint: the convex hull of its corners seen from above.
struct Footprint {
    std::vector<float> verts;  // x, y, z per vertex
    float hmin = 0, hmax = 0;
    Rect rect;
};

// Twice the signed area of the triangle o, a, b in the x/z plane: positive for a turn from x
// toward z, zero when the points lie on one line.
float Cross2(Vector3 o, Vector3 a, Vector3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); }

// Monotone chain: sorts by x, then z, builds one side of the hull left to right and the other on
// the way back. Popping on a cross product of zero also drops duplicates and points along an edge,
// so the eight corners of an unrotated box come out as four. Needs at least one point.
std::vector<Vector3> HullXZ(std::vector<Vector3> pts) {
    std::sort(pts.begin(), pts.end(), [](Vector3 a, Vector3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    std::vector<Vector3> hull(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // t keeps the return pass from popping points of the finished first side.
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross2(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The return pass ends on the starting point again, so the last entry is dropped.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// The footprint cuts just the spans within its height range. A box centred at y = 1 with half
// height 1 and a climb of 0.4 cuts from -0.4 to 2, while a deck at y = 5 above it stays walkable.
// A tilted box cuts its whole outline over its whole height range.
Footprint MakeFootprint(const NavMeshBox& box, float climb) {
    std::vector<Vector3> corners;
    Footprint f;
    f.hmin = INFINITY;
    f.hmax = -INFINITY;
    // The low three bits of i pick the sign on x, y and z: i = 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        Vector3 local{(i & 1 ? 1.f : -1.f) * box.halfExtents.x, (i & 2 ? 1.f : -1.f) * box.halfExtents.y,
                      (i & 4 ? 1.f : -1.f) * box.halfExtents.z};
        Vector3 p = box.center + box.rotation * local;
        corners.push_back(p);
        f.hmin = std::min(f.hmin, p.y);
        f.hmax = std::max(f.hmax, p.y);
        f.rect.Add(p);
    }
    // Ground spans just below the box's base still belong to it.
    f.hmin -= climb;
    for (Vector3 p : HullXZ(corners)) f.verts.insert(f.verts.end(), {p.x, f.hmin, p.z});
    return f;
}

Triangle MakeTriangle(const std::vector<Vector3>& verts, const int* idx, unsigned char area) {
    Triangle t;
    for (int k = 0; k < 3; ++k) {
        t.v[k] = verts[static_cast<size_t>(idx[k])];
        t.rect.Add(t.v[k]);
    }
    t.area = area;
    return t;
}

// Ground triangles are walkable when their slope allows it, whatever their winding.
unsigned char GroundArea(const Triangle& t, float maxSlopeDeg) {
    Vector3 n = Vector3::Cross(t.v[1] - t.v[0], t.v[2] - t.v[0]);
    float len = n.Magnitude();
    // A triangle without area has no normal, and dividing by its length would fail. Null triangles
    // are not dropped: they are still voxelised, as surface nobody can walk on.
    if (len <= 0) return RC_NULL_AREA;
    // Compares cosines: with a limit of 45 degrees the bound is about 0.71, so a 60 degree slope
    // (0.5) is refused.
    return std::fabs(n.y) / len >= std::cos(maxSlopeDeg * Mathf::Deg2Rad) ? RC_WALKABLE_AREA : RC_NULL_AREA;
}

// Where voxel spans merge with tops at most mergeThreshold cells apart, Recast keeps the larger
// area id, so walkable wins over null. Farther apart, the span added later decides, which is why
// the order of the triangles matters.
void RasterizeTriangle(rcContext& ctx, const Triangle& t, rcHeightfield& hf, int mergeThreshold) {
    float a[3] = {t.v[0].x, t.v[0].y, t.v[0].z}, b[3] = {t.v[1].x, t.v[1].y, t.v[1].z},
          c[3] = {t.v[2].x, t.v[2].y, t.v[2].z};
    rcRasterizeTriangle(&ctx, a, b, c, t.area, hf, mergeThreshold);
}

// Bounded, so that a tile count beyond any table never loops for ever.
int Log2Ceil(unsigned long long v) {
    int bits = 0;
    while (bits < 63 && (1ull << bits) < v) ++bits;
    return bits;
}

}  // namespace

void NavMeshInput::AddGroundQuad(Vector3 center, float sizeX, float sizeZ) {
    // Indices count from the vertices already present, so quads can follow other ground: with four
    // vertices there, the new triangles are 4, 5, 6 and 4, 6, 7.
    int base = static_cast<int>(vertices.size());
    float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    vertices.push_back(center + Vector3{-hx, 0, -hz});
    vertices.push_back(center + Vector3{-hx, 0, hz});
    vertices.push_back(center + Vector3{hx, 0, hz});
    vertices.push_back(center + Vector3{hx, 0, -hz});
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// size is the full edge length; the box stores half of it, which MakeFootprint relies on.
void NavMeshInput::AddBox(Vector3 center, Vector3 size, Quaternion rotation) {
    boxes.push_back({center, size * 0.5f, rotation});
}

// Crowds copy this filter when they bind, so agents and the queries here agree on what is
// walkable.
NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
    filter_->setIncludeFlags(kPolyFlagWalk);
    filter_->setExcludeFlags(0);
}

NavMesh::NavMesh(Scene& scene) : NavMesh() { ApplySceneSettings(scene.settings()); }

// Cells are two thirds of the radius within limits: 0.6 gives 0.4, 0.1 is raised to 0.2 and 1.5 is
// held at 0.5. A mesh already built keeps its old cells until the next Build, while queryExtents
// follows the new sizes at once.
void NavMesh::ApplySceneSettings(const SceneSettings& stage) {
    settings.agentRadius = stage.agentRadius;
    settings.agentHeight = stage.agentHeight;
    settings.cellSize = Mathf::Clamp(settings.agentRadius * (2.f / 3.f), 0.2f, 0.5f);
}

NavMesh::~NavMesh() {
    Release();
    // Detach clears each crowd's pointer to this mesh, so a crowd that outlives it does not reach
    // into crowds_ from its own destructor.
    auto crowds = crowds_;
    for (NavCrowd* crowd : crowds) crowd->Detach();
}

// Frees the data without raising the version or telling the crowds, whose Detour objects still
// point at the freed mesh. Callers must do both before a crowd is used again.
void NavMesh::Release() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    tileCount_ = polygonCount_ = 0;
    obstacles_.Clear();
}

// Without a mesh nothing changes, so neither the version nor the crowds are touched.
void NavMesh::Clear() {
    if (!mesh_) return;
    Release();
    ++version_;
    NotifyCrowds();
}

void NavMesh::NotifyCrowds() {
    for (NavCrowd* crowd : crowds_) crowd->Rebind();
}

// Returns false so that callers can record the reason and leave in one statement.
bool NavMesh::Fail(const std::string& message) {
    lastError_ = message;
    return false;
}

// Half sizes of the search box: radius 0.5 and height 1.8 give 2 sideways and 4 up and down. The
// minimum of 4 lets points well above or below the ground still find it.
Vector3 NavMesh::queryExtents() const {
    float h = settings.agentRadius + 1.5f;
    return {h, std::max(settings.agentHeight * 2.f, 4.f), h};
}

// On failure only lastError_ changes; mesh, version, obstacles and crowds stay as they were.
// Indices are checked up front because the later steps use them unchecked.
bool NavMesh::Build(const NavMeshInput& input) {
    double start = NowMs();
    lastError_.clear();
    if (input.Empty()) return Fail("navmesh input has no walkable triangles");
    if (input.triangles.size() % 3 != 0 || input.obstacleTriangles.size() % 3 != 0)
        return Fail("navmesh triangle index count is not a multiple of 3");
    for (int i : input.triangles)
        if (i < 0 || static_cast<size_t>(i) >= input.vertices.size()) return Fail("navmesh ground index out of range");
    for (int i : input.obstacleTriangles)
        if (i < 0 || static_cast<size_t>(i) >= input.obstacleVertices.size())
            return Fail("navmesh obstacle index out of range");
    const auto& s = settings;
    if (s.cellSize <= 0 || s.cellHeight <= 0 || s.agentHeight <= 0 || s.agentRadius < 0 || s.tileSize < 16)
        return Fail("navmesh build settings out of range");

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    int tiles = 0, polys = 0;
    if (!mesh || !BuildTiles(input, *mesh, tiles, polys)) return false;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
        dtFreeNavMeshQuery(query);
        return Fail("navmesh query could not be created");
    }
    // From here on nothing can fail. The old mesh goes first, since Release also clears the counts
    // and obstacles set below.
    Release();
    mesh_ = mesh.release();
    query_ = query;
    tileCount_ = tiles;
    polygonCount_ = polys;
    obstacles_.Build(input.boxes, settings.agentMaxClimb);
    ++version_;
    lastBuildMs = NowMs() - start;
    // Comes last because Rebind reads the new mesh, filter and query extents straight away.
    NotifyCrowds();
    return true;
}

namespace {

// One tile: voxelise its triangles, cut the obstacle footprints, shrink by the agent radius,
// and turn the walkable cells into Detour polygons. Empty tiles give no data.
bool BuildTileData(BuildContext& ctx, const rcConfig& base, const float* tmin, const float* tmax,
                   const std::vector<Triangle>& triangles, const std::vector<Footprint>& footprints,
                   unsigned char** data, int* dataSize, dtNavMeshCreateParams& params) {
    // The tile is padded sideways by borderSize cells, so that erosion and regions at its edge see
    // the neighbouring geometry and adjoining tiles meet. Height is not padded. Five border cells
    // of 0.3 add 1.5 units on each side.
    rcConfig cfg = base;
    rcVcopy(cfg.bmin, tmin);
    rcVcopy(cfg.bmax, tmax);
    float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] -= border;
    cfg.bmin[2] -= border;
    cfg.bmax[0] += border;
    cfg.bmax[2] += border;
    Rect area;
    area.Add({cfg.bmin[0], 0, cfg.bmin[2]});
    area.Add({cfg.bmax[0], 0, cfg.bmax[2]});

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // A tile touched by nothing but obstacles or steep ground has nothing to walk on. It counts as
    // a success with data left null, as do the later returns for no contours and no polygons.
    bool any = false;
    for (const Triangle& t : triangles)
        if (t.rect.Overlaps(area)) {
            RasterizeTriangle(ctx, t, *hf, cfg.walkableClimb);
            any = any || t.area == RC_WALKABLE_AREA;
        }
    if (!any) return true;
    // The order matters: this first filter makes low unwalkable spans within climbing height of
    // walkable ground walkable, so low obstacle triangles can be stepped on. The next two then
    // take away ledges and places without headroom, including among the spans just gained.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) return false;
    // The compact field holds what the remaining stages need, so the voxels are freed early;
    // several tiles may be in memory at once.
    hf.reset();
    // Cut before eroding so that the agent radius keeps agents off the walls too.
    for (const Footprint& f : footprints)
        if (f.rect.Overlaps(area))
            rcMarkConvexPolyArea(&ctx, f.verts.data(), static_cast<int>(f.verts.size() / 3), f.hmin, f.hmax,
                                 RC_NULL_AREA, *chf);
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    // The region step grows its regions from this distance field, so it has to exist first and be
    // computed after the erosion.
    if (!rcBuildDistanceField(&ctx, *chf)) return false;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return false;

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return false;
    if (cset->nconts == 0) return true;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
    if (pmesh->npolys == 0) return true;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return false;
    // Detour stores vertex indices in 16 bits and would refuse the tile anyway; checking here
    // gives a message that names the setting to change.
    if (pmesh->nverts >= 0xffff) {
        ctx.errors += "too many vertices in one tile; lower tileSize";
        return false;
    }
    // Recast leaves the flags at zero, and the query filter would skip such polygons.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kPolyFlagWalk : 0;

    // These pointers are borrowed from pmesh and dmesh, which are freed on return.
    // dtCreateNavMeshData copies what it needs into data; afterwards the caller may read only
    // plain values such as polyCount.
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Recast has already taken the border off these bounds, so they are the tile's own and not the
    // padded ones in cfg.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, data, dataSize)) {
        ctx.errors += "Detour could not pack a tile";
        return false;
    }
    return true;
}

}  // namespace

namespace {

// Converts world units to cells, rounding against the agent: height and radius up, climb down.
// With cells 0.3 high, an agent height of 2 becomes 7 cells and a climb of 0.4 becomes 1.
rcConfig MakeConfig(const NavMeshBuildSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    // The small slack keeps float noise from adding a cell: a ratio that comes out just above 3
    // stays 3 and does not become 4.
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize - 1e-4f));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // Region sizes are given as the side of a square in cells, while Recast wants the area: 8
    // becomes 64.
    cfg.minRegionArea = static_cast<int>(s.minRegionSize * s.minRegionSize);
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionSize * s.mergeRegionSize);
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // Recast's detail pass crashes without samples; one sample per cell is the finest it needs.
    cfg.detailSampleDist = s.cellSize * std::max(1.f, s.detailSampleDistance);
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    return cfg;
}

// What the workers share and only read. Tiles split the ground plane alone; each one spans the
// full height from origin[1] to top.
struct TileGrid {
    rcConfig cfg;
    float origin[3];
    float top;
    int tilesX, tilesZ;
    float tileWorld;
};

// data is an owning raw pointer without a destructor: whoever takes the result must hand it to a
// mesh or dtFree it. Null with an empty error means an empty tile.
struct TileResult {
    unsigned char* data = nullptr;
    int size = 0;
    int polys = 0;
    std::string error;
};

TileResult BuildTile(BuildContext& ctx, const TileGrid& g, const NavMeshBuildSettings& s, int tx, int tz,
                     const std::vector<Triangle>& triangles, const std::vector<Footprint>& footprints) {
    float tmin[3] = {g.origin[0] + static_cast<float>(tx) * g.tileWorld, g.origin[1],
                     g.origin[2] + static_cast<float>(tz) * g.tileWorld};
    float tmax[3] = {tmin[0] + g.tileWorld, g.top, tmin[2] + g.tileWorld};
    dtNavMeshCreateParams tile{};
    // Detour takes these in world units, unlike the cell counts in the Recast config.
    tile.walkableHeight = s.agentHeight;
    tile.walkableRadius = s.agentRadius;
    tile.walkableClimb = s.agentMaxClimb;
    tile.tileX = tx;
    // Detour names the second ground axis y; here it is z.
    tile.tileY = tz;
    TileResult r;
    // A worker reuses its context for many tiles, so messages of an earlier one must not leak into
    // this result.
    ctx.errors.clear();
    if (!BuildTileData(ctx, g.cfg, tmin, tmax, triangles, footprints, &r.data, &r.size, tile))
        r.error = ctx.errors.empty() ? "Recast failed" : ctx.errors;
    r.polys = tile.polyCount;
    return r;
}

// Tiles are independent, so a stage load spreads them over the cores and joins before returning.
std::vector<TileResult> BuildAllTiles(const TileGrid& g, const NavMeshBuildSettings& s,
                                      const std::vector<Triangle>& triangles,
                                      const std::vector<Footprint>& footprints) {
    int count = g.tilesX * g.tilesZ;
    std::vector<TileResult> results(static_cast<size_t>(count));
    // Each worker draws the next index from the counter, so a slow tile does not hold up the
    // others. An index goes to one worker only, and results never changes size, so the slots need
    // no lock.
    std::atomic<int> next{0};
    auto worker = [&] {
        // One context per worker, because its error string is not synchronised.
        BuildContext ctx;
        ctx.enableLog(true);
        // Indices run along x first: with five tiles in x, index 7 is tx 2, tz 1.
        for (int i; (i = next++) < count;)
            results[static_cast<size_t>(i)] = BuildTile(ctx, g, s, i % g.tilesX, i / g.tilesX, triangles, footprints);
    };
    // hardware_concurrency may report 0 when the count is unknown; the clamp lifts that to one.
    int threads = s.buildThreads > 0 ? s.buildThreads : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, std::min(count, kMaxBuildThreads));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well.
    for (int i = 1; i < threads; ++i) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    return results;
}

}  // namespace

bool NavMesh::BuildTiles(const NavMeshInput& input, dtNavMesh& mesh, int& tiles, int& polys) {
    const auto& s = settings;
    std::vector<Triangle> triangles;  // ground first: obstacle spans then win over the ground below
    std::vector<Footprint> footprints;
    float bmin[3] = {INFINITY, INFINITY, INFINITY}, bmax[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t i = 0; i < input.triangles.size(); i += 3) {
        // The area is a placeholder until GroundArea has looked at the finished triangle.
        Triangle t = MakeTriangle(input.vertices, &input.triangles[i], 0);
        t.area = GroundArea(t, s.agentMaxSlope);
        for (Vector3 v : t.v)
            for (int k = 0; k < 3; ++k) {
                bmin[k] = std::min(bmin[k], v[k]);
                bmax[k] = std::max(bmax[k], v[k]);
            }
        triangles.push_back(t);
    }
    // Obstacles raise the ceiling but do not widen the grid, which covers the ground's extent in x
    // and z.
    float top = bmax[1];
    for (size_t i = 0; i < input.obstacleTriangles.size(); i += 3) {
        Triangle t = MakeTriangle(input.obstacleVertices, &input.obstacleTriangles[i], RC_NULL_AREA);
        for (Vector3 v : t.v) top = std::max(top, v.y);
        triangles.push_back(t);
    }
    for (const NavMeshBox& b : input.boxes) footprints.push_back(MakeFootprint(b, s.agentMaxClimb));
    // Leaves room below the ground and headroom above the highest surface: ground at 0, an
    // obstacle up to 10 and an agent height of 2 give -1 to 13.
    bmin[1] -= 1.f;
    bmax[1] = top + s.agentHeight + 1.f;

    rcConfig cfg = MakeConfig(s);
    if (cfg.walkableHeight < 3) return Fail("agentHeight must be at least three cell heights");
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
    // Tile counts round up so that a partly filled last tile is kept: 100 cells with tiles of 64
    // make two.
    TileGrid grid{cfg, {bmin[0], bmin[1], bmin[2]}, bmax[1], (gw + cfg.tileSize - 1) / cfg.tileSize,
                  (gh + cfg.tileSize - 1) / cfg.tileSize, static_cast<float>(cfg.tileSize) * cfg.cs};
    int tileBits = Log2Ceil(static_cast<unsigned long long>(grid.tilesX) * static_cast<unsigned long long>(grid.tilesZ));
    if (tileBits > kMaxTileBits) return Fail("navmesh needs too many tiles; raise tileSize or cellSize");

    dtNavMeshParams params{};
    // Origin and tile size must match the grid BuildTile works on, since Detour finds tiles and
    // their neighbours by grid position.
    rcVcopy(params.orig, bmin);
    params.tileWidth = params.tileHeight = grid.tileWorld;
    // The 22 bits are split by tile count: 100 tiles take 7 bits, giving 128 tile slots and 32768
    // polygons per tile. The other 10 bits of a 32-bit ref are the salt, and Detour's init refuses
    // fewer.
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    if (dtStatusFailed(mesh.init(&params))) return Fail("Detour navmesh could not be initialised");

    std::vector<TileResult> results = BuildAllTiles(grid, s, triangles, footprints);
    // Tiles go into the mesh in grid order, so the result does not depend on the thread count.
    std::string error;
    for (TileResult& r : results) {
        if (error.empty() && !r.error.empty()) error = r.error;
        if (!r.data) continue;
        // With DT_TILE_FREE_DATA a successful add passes the buffer to the mesh. Otherwise it is
        // still ours, so after an error the loop runs on just to free what is left.
        if (error.empty() && dtStatusSucceed(mesh.addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            ++tiles;
            polys += r.polys;
            continue;
        }
        if (error.empty()) error = "Detour refused a navmesh tile";
        dtFree(r.data);
    }
    if (!error.empty()) return Fail("navmesh tile build failed: " + error);
    if (polys == 0) return Fail("navmesh is empty: nothing walkable is left after the obstacles");
    return true;
}

// onMesh is written only on success. The negated comparison turns away NaN as well as negative
// distances.
bool NavMesh::SamplePosition(Vector3 p, float maxDistance, Vector3& onMesh) const {
    if (!query_ || !(maxDistance >= 0)) return false;
    float center[3] = {p.x, p.y, p.z}, ext[3] = {maxDistance, maxDistance, maxDistance}, nearest[3];
    dtPolyRef ref = 0;
    if (dtStatusFailed(query_->findNearestPoly(center, ext, filter_.get(), &ref, nearest)) || !ref) return false;
    Vector3 found{nearest[0], nearest[1], nearest[2]};
    // The search used a box, whose corners lie farther out than maxDistance. With a distance of 1,
    // a point off by 0.9 in both x and z is in the box but 1.27 away, so it is refused.
    if ((found - p).SqrMagnitude() > maxDistance * maxDistance + 1e-6f) return false;
    onMesh = found;
    return true;
}

// Gives the corner points from start to end, both moved onto the mesh, or false with corners
// empty. An end inside an obstacle is refused first, as it could otherwise snap to the ground
// beside it.
bool NavMesh::FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const {
    corners.clear();
    if (!query_ || IsInsideObstacle(from) || IsInsideObstacle(to)) return false;
    Vector3 e = queryExtents();
    float ext[3] = {e.x, e.y, e.z};
    float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z}, sa[3], sb[3];
    // The refs start at zero and stay so when no polygon is in reach, so the check below covers a
    // failed lookup too.
    dtPolyRef startRef = 0, endRef = 0;
    query_->findNearestPoly(a, ext, filter_.get(), &startRef, sa);
    query_->findNearestPoly(b, ext, filter_.get(), &endRef, sb);
    if (!startRef || !endRef) return false;
    std::vector<dtPolyRef> path(kMaxPathPolys);
    int count = 0;
    query_->findPath(startRef, endRef, sa, sb, filter_.get(), path.data(), &count, kMaxPathPolys);
    // For an unreachable goal Detour returns the way to the nearest polygon it found, and a path
    // longer than the buffer is cut short. Neither ends on endRef, so both count as no path.
    if (count == 0 || path[static_cast<size_t>(count - 1)] != endRef) return false;
    std::vector<float> verts(kMaxCorners * 3);
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(sa, sb, path.data(), count, verts.data(), nullptr, nullptr, &n,
                                                kMaxCorners)))
        return false;
    for (int i = 0; i < n; ++i) corners.push_back({verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]});
    return n > 0;
}

}  // namespace mega
