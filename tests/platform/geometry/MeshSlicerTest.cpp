/*
 * Cuts boxes, extruded outlines, curved solids and combined meshes with planes and checks the two
 * hulls that MeshSlicer::Slice gives back. ExpectGoodCut is the shared check: it needs the uncut
 * mesh and the same point and normal that went into the cut. Tests on shapes of known size add
 * volumes and areas worked out by hand. One test feeds the lower hull and its cap slot into the
 * next cut, and the last runs seeded planes over several solids. A plane that cuts nothing gives
 * an empty result, so the result is tested before a hull is read.
 */
#include "platform/geometry/MeshSlicer.hpp"

#include <gtest/gtest.h>

#include <random>

#include "platform/geometry/MeshFactory.hpp"
#include "support/MeshChecks.hpp"

namespace mega {
namespace {

using test::Area;
using test::FaceNormal;
using test::IsWatertight;
using test::SignedVolume;

// Signed distance from the plane, positive on the side the normal points to. Callers pass normals
// of any length, such as {3, -2, 0}, so it is normalized here to keep the 1e-3 tolerances in units
// of length.
float Side(Vector3 v, Vector3 point, Vector3 normal) { return Vector3::Dot(v - point, normal.Normalized()); }

// What every cut must give: closed hulls on their own sides whose volumes add up, and cut faces
// facing away from their hull.
void ExpectGoodCut(const Mesh& mesh, const SlicedHull& hull, Vector3 point, Vector3 normal) {
    std::string why;
    EXPECT_TRUE(IsWatertight(*hull.upperHull, &why)) << "upper: " << why;
    EXPECT_TRUE(IsWatertight(*hull.lowerHull, &why)) << "lower: " << why;
    EXPECT_TRUE(hull.upperHull->IsValid(&why)) << why;
    EXPECT_TRUE(hull.lowerHull->IsValid(&why)) << why;
    double upper = SignedVolume(*hull.upperHull), lower = SignedVolume(*hull.lowerHull);
    EXPECT_GT(upper, 0);
    EXPECT_GT(lower, 0);
    // The tolerance scales with the solid: for the 2 x 3 x 4 box, volume 24, the sum may be off by
    // 0.0024.
    EXPECT_NEAR(upper + lower, SignedVolume(mesh), 1e-4 * SignedVolume(mesh));
    for (Vector3 v : hull.upperHull->vertices) EXPECT_GE(Side(v, point, normal), -1e-3f);
    for (Vector3 v : hull.lowerHull->vertices) EXPECT_LE(Side(v, point, normal), 1e-3f);
    const Mesh* hulls[2] = {hull.upperHull.get(), hull.lowerHull.get()};
    for (int h = 0; h < 2; ++h) {
        // The cut slot may already hold earlier cuts; this cut's face is what lies on the plane.
        const Mesh& m = *hulls[h];
        // The upper hull lies on the side the normal points to, so its cut face looks back against
        // the normal; the lower hull's looks along it.
        Vector3 outward = h == 0 ? -normal.Normalized() : normal.Normalized();
        int onPlane = 0;
        for (uint32_t i = m.GetSubMesh(hull.crossSectionSubmesh).indexStart, end = i + m.GetSubMesh(hull.crossSectionSubmesh).indexCount;
             i < end; i += 3) {
            // All three corners must be on the plane. A side face that merely ends at the cut has
            // one or two corners there, and an earlier cap on another plane fails too.
            bool flat = true;
            for (int k = 0; k < 3; ++k) flat = flat && std::abs(Side(m.vertices[m.triangles[i + k]], point, normal)) < 1e-3f;
            if (!flat) continue;
            ++onPlane;
            // Winding and stored normals are checked separately, since either can be wrong alone.
            // The bound just below zero lets a triangle pass whose normal comes out as zero.
            EXPECT_GE(Vector3::Dot(FaceNormal(m, i), outward), -1e-6f);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(m.normals[m.triangles[i + k]], outward);
        }
        // Without this count, a hull with an empty cap slot would skip every check in the loop
        // above.
        EXPECT_GT(onPlane, 0) << (h == 0 ? "upper" : "lower") << " hull has no cut face";
    }
}

struct PlaneCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    Vector3 point, normal;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside PlaneCase;
// otherwise parameters print as raw bytes.
void PrintTo(const PlaneCase& c, std::ostream* os) { *os << c.name; }

class BoxSlice : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(BoxSlice, GivesClosedHullsOnTheirSides) {
    auto box = MeshFactory::Box({2, 3, 4});
    const PlaneCase& c = GetParam();
    auto hull = MeshSlicer::Slice(*box, c.point, c.normal);
    ASSERT_TRUE(hull.has_value());
    // The box's own faces stay in slot 0 and the cap is appended behind them as slot 1.
    EXPECT_EQ(hull->crossSectionSubmesh, 1);
    EXPECT_EQ(hull->upperHull->subMeshCount(), 2);
    ExpectGoodCut(*box, *hull, c.point, c.normal);
}

// The box spans ±1, ±1.5 and ±2. CornerToCorner is the plane x = z / 2, which holds the corners
// (1, ±1.5, 2) and (-1, ±1.5, -2), so the cut runs through existing vertices. NearTheTop leaves a
// slab only 0.01 thick. Level and Downward are the same plane with the hulls swapped.
INSTANTIATE_TEST_SUITE_P(
    Planes, BoxSlice,
    ::testing::Values(PlaneCase{"Level", {0, 0.5f, 0}, {0, 1, 0}}, PlaneCase{"Downward", {0, 0.5f, 0}, {0, -1, 0}},
                      PlaneCase{"Tilted", {0.2f, -0.3f, 0.1f}, {0.3f, 1, -0.45f}},
                      PlaneCase{"CornerToCorner", {0, 0, 0}, {1, 0, -0.5f}},  // through four box corners
                      PlaneCase{"ThroughFaceDiagonals", {0, 0, 0}, {3, -2, 0}},
                      PlaneCase{"NearTheTop", {0, 1.49f, 0}, {0, 1, 0}},
                      PlaneCase{"Steep", {0.9f, 0, 0}, {1, 0.05f, 0.02f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshSlicer, LevelCutOfABoxSplitsTheVolumeAtThePlane) {
    auto box = MeshFactory::Box({2, 3, 4});
    auto hull = MeshSlicer::Slice(*box, {0, 0.5f, 0}, Vector3::up());
    ASSERT_TRUE(hull);
    // The box reaches from y = -1.5 to 1.5, so a cut at 0.5 leaves a height of 1 above and 2
    // below, over a 2 x 4 footprint.
    EXPECT_NEAR(SignedVolume(*hull->upperHull), 2 * 4 * 1.0, 1e-4);
    EXPECT_NEAR(SignedVolume(*hull->lowerHull), 2 * 4 * 2.0, 1e-4);
    EXPECT_NEAR(Area(*hull->upperHull, hull->crossSectionSubmesh), 8.0, 1e-4);
    // Bounds copied from the uncut box would give -1.5 here, so each hull needs its own.
    EXPECT_NEAR(hull->upperHull->bounds.min().y, 0.5f, 1e-5f);
    EXPECT_NEAR(hull->lowerHull->bounds.max().y, 0.5f, 1e-5f);
}

TEST(MeshSlicer, CapUvsAreDistancesInThePlane) {
    auto box = MeshFactory::Box({2, 3, 4});
    Vector3 normal = Vector3{0.3f, 1, -0.45f}.Normalized();
    auto hull = MeshSlicer::Slice(*box, {0, 0, 0}, normal);
    ASSERT_TRUE(hull);
    const Mesh& m = *hull->upperHull;
    SubMesh cap = m.GetSubMesh(hull->crossSectionSubmesh);
    // Neighbouring indices are compared even across triangle borders, for example i = 2 with 3.
    // That holds only if the whole cap shares one unscaled mapping, not one per triangle.
    for (size_t i = cap.indexStart; i + 1 < cap.indexStart + cap.indexCount; ++i) {
        uint32_t a = m.triangles[i], b = m.triangles[i + 1];
        EXPECT_NEAR((m.uv[a] - m.uv[b]).Magnitude(), Vector3::Distance(m.vertices[a], m.vertices[b]), 1e-4f);
    }
}

TEST(MeshSlicer, PlaneThatMissesOrOnlyTouchesGivesNothing) {
    auto box = MeshFactory::Box({2, 2, 2});
    EXPECT_FALSE(MeshSlicer::Slice(*box, {0, 5, 0}, Vector3::up()));
    EXPECT_FALSE(MeshSlicer::Slice(*box, {0, -5, 0}, Vector3::up()));
    EXPECT_FALSE(MeshSlicer::Slice(*box, {0, 1, 0}, Vector3::up())) << "touching the top face";
    // The box spans ±1, so the plane x + y = 2 meets it only along the edge x = 1, y = 1 and one
    // side would have no volume.
    EXPECT_FALSE(MeshSlicer::Slice(*box, {1, 1, 0}, Vector3{1, 1, 0})) << "touching an edge";
    EXPECT_FALSE(MeshSlicer::Slice(*box, {0, 0, 0}, Vector3::zero())) << "no normal";
    EXPECT_FALSE(MeshSlicer::Slice(Mesh{}, {0, 0, 0}, Vector3::up()));
}

// A U-shaped footprint (x, z): two arms reaching towards +z from a base along x.
std::vector<Vector2> UShape() { return {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}; }
// A 3 x 3 square less the 1 x 2 gap between the arms.
constexpr double UArea = 9 - 2;

TEST(MeshSlicer, CutAcrossBothArmsOfAUGivesTwoClosedHulls) {
    auto u = MeshFactory::Extrude(UShape(), 2);
    // The base ends at z = 1 and the arms at z = 3, so this plane crosses the arms alone.
    Vector3 point{0, 0, 2}, normal{0, 0, 1};
    auto hull = MeshSlicer::Slice(*u, point, normal);
    ASSERT_TRUE(hull);
    ExpectGoodCut(*u, *hull, point, normal);
    // The two arm tips: 1 x 2 x 1 each, and two separate cut faces of 1 x 2.
    EXPECT_NEAR(SignedVolume(*hull->upperHull), 4.0, 1e-4);
    EXPECT_NEAR(Area(*hull->upperHull, hull->crossSectionSubmesh), 4.0, 1e-4);
}

TEST(MeshSlicer, CutAlongAUGivesAConcaveCap) {
    auto u = MeshFactory::Extrude(UShape(), 2);
    // The tilted plane changes height by at most 0.12 across the footprint, so it stays between
    // the end faces at y = 0 and 2 and crosses walls only. Multiplying the cap's area by the
    // normal's y projects it to the level, which gives 7 for all three normals.
    for (Vector3 normal : {Vector3::up(), Vector3::down(), Vector3{0.05f, 1, -0.03f}}) {
        Vector3 point{1.5f, 0.7f, 1.5f};
        auto hull = MeshSlicer::Slice(*u, point, normal);
        ASSERT_TRUE(hull);
        ExpectGoodCut(*u, *hull, point, normal);
        // Any level cut is the whole U; the cap must not bridge the gap between the arms.
        EXPECT_NEAR(Area(*hull->upperHull, hull->crossSectionSubmesh) * std::abs(normal.Normalized().y), UArea, 1e-3);
    }
}

// Watertight hulls of a ring need a ring-shaped cap: covering the hole would put a face inside
// nothing and leave the hole's cut edges unmatched.
TEST(MeshSlicer, CutThroughAFrameGivesACapWithAHole) {
    std::vector<Vector2> outer{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
    std::vector<Vector2> hole{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    auto frame = MeshFactory::Extrude(outer, 3, {hole});
    Vector3 point{0, 1, 0};
    auto hull = MeshSlicer::Slice(*frame, point, Vector3::up());
    ASSERT_TRUE(hull);
    ExpectGoodCut(*frame, *hull, point, Vector3::up());
    // The footprint is 16 - 4 = 12; the frame stands from y = 0 to 3, so a height of 2 is left
    // above the cut.
    EXPECT_NEAR(SignedVolume(*hull->upperHull), (16 - 4) * 2.0, 1e-3);
    EXPECT_NEAR(Area(*hull->lowerHull, hull->crossSectionSubmesh), 12.0, 1e-3);
}

TEST(MeshSlicer, SmoothAndFlatCurvedMeshesCutClosed) {
    std::shared_ptr<Mesh> meshes[] = {MeshFactory::Sphere(1, 12, 16), MeshFactory::Capsule(0.5f, 3, 12, 4, true),
                                      MeshFactory::Cylinder(1, 2, 7), MeshFactory::Cone(1, 2, 9)};
    // Volumes are compared with the faceted mesh's own volume, not with the ideal solid's, so
    // coarse facets need no wider tolerance.
    for (const auto& mesh : meshes) {
        SCOPED_TRACE(mesh->name);
        Vector3 point{0.1f, 0.2f, -0.05f}, normal{0.4f, 1, 0.25f};
        auto hull = MeshSlicer::Slice(*mesh, point, normal);
        ASSERT_TRUE(hull);
        ExpectGoodCut(*mesh, *hull, point, normal);
    }
}

TEST(MeshSlicer, CuttingTheLowerHullAgainStaysClosedAndKeepsOneCapSlot) {
    // A building cut over and over, each time by a fresh tilted plane lower down.
    std::shared_ptr<Mesh> piece = MeshFactory::Box({4, 12, 4});
    // -1 asks for a new cap slot. From the second cut on, the slot returned before is passed back,
    // so caps gather in one submesh instead of adding one per cut.
    int capSlot = -1;
    for (int cut = 0; cut < 6; ++cut) {
        SCOPED_TRACE(cut);
        Vector3 point{0.3f * cut - 0.5f, 5.f - 1.7f * cut, 0.2f};
        Vector3 normal{std::sin(0.7f * cut) * 0.5f, 1, std::cos(1.3f * cut) * 0.4f};
        auto hull = MeshSlicer::Slice(*piece, point, normal, capSlot);
        ASSERT_TRUE(hull);
        ExpectGoodCut(*piece, *hull, point, normal);
        capSlot = hull->crossSectionSubmesh;
        EXPECT_EQ(capSlot, 1);
        EXPECT_EQ(hull->lowerHull->subMeshCount(), 2);
        // Must come after ExpectGoodCut, which compares the hulls with the piece as it was before
        // this cut.
        piece = hull->lowerHull;
    }
}

TEST(MeshSlicer, KeepsSubmeshesAndCarriesVertexColours) {
    // Red block over a blue one with a gap, as a combined mesh; cut through the blue one.
    auto box = MeshFactory::Box();
    auto mesh = MeshFactory::Combine({{box, Matrix4x4::TRS({0, 2, 0}, {}, Vector3::one()), Color::red()},
                                      {box, Matrix4x4::identity(), {0, 0, 1, 1}}});
    // A box has 12 triangles, so 36 indices; the ranges follow the order in which the boxes were
    // given to Combine.
    mesh->submeshes = {{0, 36}, {36, 36}};
    auto hull = MeshSlicer::Slice(*mesh, {0, 0.1f, 0}, Vector3::up());
    ASSERT_TRUE(hull);
    EXPECT_EQ(hull->crossSectionSubmesh, 2);
    EXPECT_EQ(hull->upperHull->subMeshCount(), 3);
    EXPECT_EQ(hull->upperHull->GetSubMesh(0).indexCount, 36u) << "the red block is whole";
    // A submesh left without triangles keeps its place, so a slot number means the same in both
    // hulls.
    EXPECT_EQ(hull->lowerHull->GetSubMesh(0).indexCount, 0u);
    ExpectGoodCut(*mesh, *hull, {0, 0.1f, 0}, Vector3::up());
    for (uint32_t i : hull->lowerHull->GetTriangles(1)) EXPECT_EQ(hull->lowerHull->colors[i], (Color{0, 0, 1, 1}));
}

TEST(MeshSlicer, LooseQuadsAreCutWithoutACap) {
    // A window quad floating in front of a wall: it has no inside, so only the wall is capped.
    auto wall = MeshFactory::Box({4, 4, 1});
    auto window = MeshFactory::Quad({1, 1});
    auto mesh = MeshFactory::Combine({{wall, Matrix4x4::identity(), Color::white()},
                                      {window, Matrix4x4::TRS({0, 0, -0.51f}, {}, Vector3::one()), Color::white()}});
    // ExpectGoodCut cannot be used here, because an open quad is never watertight. The cap must be
    // just the wall's 4 x 1 section, and the slot 0 areas must add up to the original, which shows
    // that the quad was kept.
    auto hull = MeshSlicer::Slice(*mesh, {0, 0.1f, 0}, Vector3::up());
    ASSERT_TRUE(hull);
    EXPECT_NEAR(Area(*hull->upperHull, hull->crossSectionSubmesh), 4.0, 1e-4);
    EXPECT_NEAR(Area(*hull->upperHull, 0) + Area(*hull->lowerHull, 0), Area(*mesh, 0), 1e-3);
}

// Many seeded planes through solids whose cuts meet seams, hard edges, holes and concave outlines.
TEST(MeshSlicer, RandomPlanesThroughAssortedSolidsGiveClosedHulls) {
    std::vector<Vector2> hole{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::shared_ptr<Mesh> solids[] = {
        MeshFactory::Box({2, 5, 3}),
        MeshFactory::Extrude(UShape(), 2),
        MeshFactory::Extrude({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, 3, {hole}),
        MeshFactory::Extrude({{0, 0}, {5, 0}, {5, 1}, {4, 1}, {4, 3}, {3, 3}, {3, 1}, {2, 1}, {2, 3}, {1, 3}, {1, 1}, {0, 1}}, 1),
        MeshFactory::Sphere(1.5f, 10, 14, true),
        MeshFactory::Cylinder(1, 4, 9),
    };
    // One generator serves all solids, so adding or reordering solids changes the planes that
    // later ones get.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (const auto& solid : solids) {
        SCOPED_TRACE(solid->name);
        Bounds b = solid->bounds;
        int cuts = 0;
        for (int i = 0; i < 60; ++i) {
            // The point stays within 80% of the bounds, but may fall in a hole or a gap. Braces
            // also fix the draw order to x, y, z.
            Vector3 point = b.center + Vector3::Scale(b.extents, {unit(rng), unit(rng), unit(rng)}) * 0.8f;
            Vector3 normal{unit(rng), unit(rng), unit(rng)};
            if (normal.Magnitude() < 0.1f) continue;
            auto hull = MeshSlicer::Slice(*solid, point, normal);
            // A miss is allowed here; the count after the loop makes sure that over 30 of the 60
            // tries did cut.
            if (!hull) continue;
            ++cuts;
            SCOPED_TRACE(i);
            ExpectGoodCut(*solid, *hull, point, normal);
            // EXPECT failures do not stop a test, so this leaves at the first bad cut, with the
            // solid and try number in its trace.
            if (HasFailure()) return;
        }
        EXPECT_GT(cuts, 30);
    }
}

}  // namespace
}  // namespace mega
