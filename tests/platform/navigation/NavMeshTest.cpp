// The navmesh: obstacles are cut out (with room for the agent), paths go around them, and
// positions that are off the mesh or inside a building are refused.
#include <gtest/gtest.h>

#include "platform/navigation/NavMesh.hpp"
#include "support/NavTestWorld.hpp"

namespace mega {
namespace {

using namespace navtest;

// Path corners may come this close to an obstacle (voxels and contour simplification round the
// agent radius), but never closer.
constexpr float kClearance = 0.1f;

// Pairs what is built with the box that paths are checked against. The two are kept apart because
// an obstacle may enter the input as triangles, while the footprint check needs a box.
struct ObstacleCase {
    const char* name;
    NavMeshInput input;
    NavMeshBox obstacle;  // what the path must keep out of
};

std::vector<ObstacleCase> ObstacleCases() {
    std::vector<ObstacleCase> cases;
    cases.push_back({"square building", BlockWorld(), kBuilding});

    // NavMeshBox takes half sizes, so this is 10 by 12 by 3 and stands on the ground. At 45
    // degrees its walls do not line up with the axes.
    NavMeshBox diagonal{{0, 6, 0}, {5, 6, 1.5f}, Quaternion::Euler(0, 45, 0)};
    NavMeshInput rotated;
    rotated.AddGroundQuad({0, 0, 0}, 60, 60);
    rotated.boxes.push_back(diagonal);
    cases.push_back({"rotated building", rotated, diagonal});

    // The wall is 40 long on ground 60 wide, which leaves 10 free at either end. The path has to
    // go out to z 20 or -20 to get past.
    NavMeshBox wallBox{{0, 1.5f, 0}, {0.5f, 1.5f, 20}, Quaternion::identity()};
    NavMeshInput wall;
    wall.AddGroundQuad({0, 0, 0}, 60, 60);
    wall.boxes.push_back(wallBox);
    cases.push_back({"long wall", wall, wallBox});

    // The same wall as open geometry: a vertical sheet of two triangles.
    NavMeshInput sheet;
    sheet.AddGroundQuad({0, 0, 0}, 60, 60);
    // The sheet has no thickness, and its two triangles share the edge from corner 0 to corner 2.
    sheet.obstacleVertices = {{0, 0, -20}, {0, 3, -20}, {0, 3, 20}, {0, 0, 20}};
    sheet.obstacleTriangles = {0, 1, 2, 0, 2, 3};
    // The box is only 0.02 thick, just enough to stand for the sheet in the footprint check.
    cases.push_back({"wall as triangles", sheet, NavMeshBox{{0, 1.5f, 0}, {0.01f, 1.5f, 20}, Quaternion::identity()}});
    return cases;
}

TEST(NavMesh, PathGoesAroundObstacleWithoutCrossingIt) {
    for (ObstacleCase& c : ObstacleCases()) {
        SCOPED_TRACE(c.name);
        NavMesh mesh;
        ASSERT_TRUE(mesh.Build(c.input)) << mesh.lastError();
        EXPECT_GT(mesh.lastBuildMs, 0.0);

        std::vector<Vector3> corners;
        ASSERT_TRUE(mesh.FindPath(kWest, kEast, corners));
        // Two corners would be a straight line, so a detour needs at least one corner between
        // start and end.
        ASSERT_GE(corners.size(), 3u) << "a straight path would cross the obstacle";
        EXPECT_LT(FlatDistance(corners.front(), kWest), 0.3f);
        EXPECT_LT(FlatDistance(corners.back(), kEast), 0.3f);
        for (size_t i = 1; i < corners.size(); ++i)
            EXPECT_FALSE(SegmentHitsFootprint(corners[i - 1], corners[i], c.obstacle, kClearance))
                << "segment " << i << " from (" << corners[i - 1].x << ", " << corners[i - 1].z << ") to ("
                << corners[i].x << ", " << corners[i].z << ")";
        // Around, not far around.
        EXPECT_LT(PathLength(corners), 2.f * Vector3::Distance(kWest, kEast) + 40.f);
    }
}

TEST(NavMesh, OpenGroundGivesStraightPath) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(BlockWorld()));
    std::vector<Vector3> corners;
    ASSERT_TRUE(mesh.FindPath({-15, 0, -20}, {15, 0, -20}, corners));
    // The line along z -20 passes clear of the building, so the path is just its start and end,
    // without extra corners from the mesh's inner polygon edges.
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_NEAR(PathLength(corners), 30.f, 0.3f);
}

TEST(NavMesh, RefusesPositionsOffTheMeshOrInsideBuildings) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(BlockWorld()));
    struct Case {
        const char* name;
        Vector3 p;
    } cases[] = {
        {"beyond the ground", {100, 0, 0}},
        {"just past the ground's edge", {31.5f, 0, 0}},
        {"inside the building", {0, 0, 0}},
        {"inside the building near a wall", {3, 1, 0}},
        {"on the building's roof", {0, 12, 0}},
        {"high above open ground", {-15, 30, 0}},
    };
    // Each point is tried as a sample, as a goal and as a start, since a path must be refused
    // whichever end is bad.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 onMesh;
        EXPECT_FALSE(mesh.SamplePosition(c.p, 1.f, onMesh));
        std::vector<Vector3> corners;
        EXPECT_FALSE(mesh.FindPath(kWest, c.p, corners));
        EXPECT_FALSE(mesh.FindPath(c.p, kWest, corners));
    }
    Vector3 onMesh;
    // The sample starts 0.5 above the ground. It must drop to the surface and keep its x and z,
    // not slide to some other nearby point.
    ASSERT_TRUE(mesh.SamplePosition({-15, 0.5f, 3}, 1.f, onMesh));
    EXPECT_NEAR(onMesh.y, 0.f, 0.3f);
    EXPECT_LT(FlatDistance(onMesh, {-15, 0, 3}), 1e-3f);
    // A point by the wall is within reach of the mesh edge, one agent radius out.
    EXPECT_TRUE(mesh.SamplePosition({4.1f, 0, 0}, 1.5f, onMesh));
    EXPECT_FALSE(InsideFootprint(onMesh, kBuilding, 0.3f));
}

TEST(NavMesh, DestinationOnAnotherIslandIsUnreachable) {
    NavMeshInput input;
    // The quads span x -25 to -5 and 5 to 25, leaving a gap of 10.
    input.AddGroundQuad({-15, 0, 0}, 20, 20);
    input.AddGroundQuad({15, 0, 0}, 20, 20);
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(input)) << mesh.lastError();
    Vector3 a, b;
    // Both ends are first shown to be on the mesh, so the refused path can only come from the gap
    // between them.
    ASSERT_TRUE(mesh.SamplePosition({-15, 0, 0}, 1, a));
    ASSERT_TRUE(mesh.SamplePosition({15, 0, 0}, 1, b));
    std::vector<Vector3> corners;
    EXPECT_FALSE(mesh.FindPath(a, b, corners));
    EXPECT_TRUE(corners.empty());
}

TEST(NavMesh, BadInputFailsCleanlyAndKeepsThePreviousMesh) {
    NavMesh mesh;
    NavMeshInput empty;
    EXPECT_FALSE(mesh.Build(empty));
    EXPECT_FALSE(mesh.lastError().empty());
    EXPECT_FALSE(mesh.IsBuilt());
    Vector3 onMesh;
    std::vector<Vector3> corners;
    // Even a search radius of 100 finds nothing while there is no mesh.
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 100, onMesh));
    EXPECT_FALSE(mesh.FindPath(kWest, kEast, corners));

    NavMeshInput covered;
    covered.AddGroundQuad({0, 0, 0}, 20, 20);
    // The box reaches past the ground on every side, so the input is well formed but no walkable
    // surface is left. That case has its own error text.
    covered.AddBox({0, 5, 0}, {30, 10, 30});
    EXPECT_FALSE(mesh.Build(covered));
    EXPECT_NE(mesh.lastError().find("empty"), std::string::npos) << mesh.lastError();

    NavMeshInput broken;
    broken.vertices = {{0, 0, 0}, {1, 0, 0}};
    // Index 2 is out of range, as there are only two vertices.
    broken.triangles = {0, 1, 2};
    EXPECT_FALSE(mesh.Build(broken));

    ASSERT_TRUE(mesh.Build(BlockWorld()));
    // An unchanged version after the failed build shows that the old mesh was kept and not
    // rebuilt.
    uint64_t version = mesh.version();
    EXPECT_FALSE(mesh.Build(empty));
    EXPECT_TRUE(mesh.IsBuilt());
    EXPECT_EQ(mesh.version(), version);
    EXPECT_TRUE(mesh.FindPath(kWest, kEast, corners));
}

TEST(NavMesh, SteepGroundIsNotWalkable) {
    NavMeshInput input;
    input.AddGroundQuad({0, 0, 0}, 20, 20);
    // A 60 degree ramp beside the flat ground, in either winding.
    float rise = 10.f * std::tan(60.f * Mathf::Deg2Rad);
    // The ramp's corners follow the four of the ground quad, so their indices are 4 to 7.
    input.vertices.insert(input.vertices.end(), {{10, 0, -10}, {20, rise, -10}, {20, rise, 10}, {10, 0, 10}});
    // The second triangle is wound the opposite way to the first, so one of them faces down
    // whichever winding counts as up. Neither may become walkable.
    input.triangles.insert(input.triangles.end(), {4, 5, 6, 4, 7, 6});
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(input)) << mesh.lastError();
    Vector3 onMesh;
    // This is the middle of the ramp, on the edge its two triangles share, about 8.7 up. The flat
    // sample after it shows that the rest of the mesh was built.
    EXPECT_FALSE(mesh.SamplePosition({15, rise / 2, 0}, 1.f, onMesh));
    EXPECT_TRUE(mesh.SamplePosition({0, 0, 0}, 1.f, onMesh));
}

TEST(NavMesh, TiledBuildMatchesWhateverTheThreadCount) {
    NavMeshInput input;
    input.AddGroundQuad({0, 0, 0}, 120, 120);
    // The boxes stand 8 apart in x from -45 to 43, while z cycles through -20, 0 and 20, which
    // spreads them over several tiles.
    for (int i = 0; i < 12; ++i) input.AddBox({-45.f + 8.f * i, 6, (i % 3 - 1) * 20.f}, {5, 12, 5});
    NavMesh single, parallel;
    single.settings.tileSize = parallel.settings.tileSize = 32;
    single.settings.buildThreads = 1;
    parallel.settings.buildThreads = 4;
    ASSERT_TRUE(single.Build(input));
    ASSERT_TRUE(parallel.Build(input));
    // With a single tile there would be nothing to share out between threads, and the comparison
    // would prove nothing.
    EXPECT_GT(single.tileCount(), 1);
    EXPECT_EQ(single.tileCount(), parallel.tileCount());
    EXPECT_EQ(single.polygonCount(), parallel.polygonCount());
    std::vector<Vector3> a, b;
    ASSERT_TRUE(single.FindPath({-55, 0, -55}, {55, 0, 55}, a));
    ASSERT_TRUE(parallel.FindPath({-55, 0, -55}, {55, 0, 55}, b));
    ASSERT_EQ(a.size(), b.size());
    // Corners are compared exactly: the order in which threads finish their tiles must not change
    // the result at all.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
}

}  // namespace
}  // namespace mega
