/*
 * Checks generated meshes by measuring them: volume, closed surface, winding, normals and bounds,
 * not lists of expected vertices. Solids builds a table of shapes with volumes worked out by
 * formula, and one test runs the same checks over every row. Later tests cover exact sizes, the
 * facing of flat surfaces, the cache that shares meshes with equal parameters, and Combine, which
 * bakes transforms and colours into one mesh. The cache outlives a single test, so the test that
 * counts its entries clears it first.
 */
#include "platform/geometry/MeshFactory.hpp"

#include <gtest/gtest.h>

#include "support/MeshChecks.hpp"

namespace mega {
namespace {

using test::FaceNormal;
using test::IsWatertight;
using test::SignedVolume;

constexpr double Pi = 3.14159265358979323846;

// Volume of a prism over a regular polygon inscribed in a circle.
double PolygonArea(double r, int n) { return 0.5 * n * r * r * std::sin(2 * Pi / n); }

// The tolerance is a fraction of the volume, not an absolute amount: 0.03 allows an error of 3
// percent.
struct Solid {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    double volume;
    double tolerance;
};

std::vector<Solid> Solids() {
    // An L shape listed counterclockwise, with area 3 * 1 + 1 * 1 = 4. Its inner corner at (1, 1)
    // makes it concave, so a simple fan from one corner is not sure to fill it.
    std::vector<Vector2> l{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}};
    // Faceted shapes use the area of their polygon and so match closely. A capsule's length
    // includes its caps: length 3 with radius 0.5 leaves a cylinder of height 2 plus one full
    // sphere. Length 0.4 is less than the two radii, so only the sphere is left. The clockwise
    // outline must still give a positive volume.
    return {
        {"Box", MeshFactory::Box({1, 2, 3}), 6.0, 1e-5},
        {"Cylinder", MeshFactory::Cylinder(0.5f, 2, 12), PolygonArea(0.5, 12) * 2, 1e-5},
        {"FlatCylinder", MeshFactory::Cylinder(1, 1, 6, true), PolygonArea(1, 6), 1e-5},
        {"Cone", MeshFactory::Cone(1, 3, 10), PolygonArea(1, 10) * 3 / 3, 1e-5},
        // Curved ones approach the true volume from below.
        {"Sphere", MeshFactory::Sphere(1, 24, 32), 4 * Pi / 3, 0.03},
        {"FlatSphere", MeshFactory::Sphere(0.5f, 6, 8, true), 4 * Pi / 3 * 0.125, 0.25},
        {"Capsule", MeshFactory::Capsule(0.5f, 3, 32, 12), Pi * 0.25 * 2 + 4 * Pi / 3 * 0.125, 0.02},
        {"ShortCapsuleIsASphere", MeshFactory::Capsule(0.5f, 0.4f, 32, 12), 4 * Pi / 3 * 0.125, 0.02},
        {"ExtrudedL", MeshFactory::Extrude(l, 2), 4 * 2.0, 1e-5},
        {"ExtrudedClockwise", MeshFactory::Extrude({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1), 1.0, 1e-5},
    };
}

TEST(MeshFactory, SolidsAreClosedWithOutwardFacesAndNormals) {
    for (const Solid& s : Solids()) {
        SCOPED_TRACE(s.name);
        const Mesh& m = *s.mesh;
        std::string why;
        EXPECT_TRUE(m.IsValid(&why)) << why;
        EXPECT_TRUE(IsWatertight(m, &why)) << why;
        // The sign comes from the winding, so a closed mesh that is turned inside out gives a
        // negative volume.
        double v = SignedVolume(m);
        EXPECT_GT(v, 0) << "faces wind inward";
        EXPECT_NEAR(v, s.volume, s.volume * s.tolerance);
        for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
            Vector3 face = FaceNormal(m, i).Normalized();
            // Smooth normals lean away from the face, so they need only point to the same side:
            // 0.2 allows an angle of about 78 degrees.
            for (int k = 0; k < 3; ++k) EXPECT_GT(Vector3::Dot(face, m.normals[m.triangles[i + k]]), 0.2f);
        }
        for (Vector3 n : m.normals) EXPECT_NEAR(n.Magnitude(), 1.f, 1e-4f);
    }
}

TEST(MeshFactory, FlatMeshesUseTheFaceNormalAtEveryCorner) {
    for (auto mesh : {MeshFactory::Sphere(0.5f, 6, 8, true), MeshFactory::Cylinder(1, 1, 6, true)}) {
        for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
            Vector3 face = FaceNormal(*mesh, i).Normalized();
            // With flat shading a corner's normal is the face's own, so the dot product must be 1
            // and not merely positive.
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(Vector3::Dot(face, mesh->normals[mesh->triangles[i + k]]), 1.f, 1e-4f);
        }
    }
}

TEST(MeshFactory, PrimitivesMatchTheirSize) {
    EXPECT_EQ(MeshFactory::Box({1, 2, 3})->bounds.size(), (Vector3{1, 2, 3}));
    EXPECT_NEAR(MeshFactory::Capsule(0.5f, 3)->bounds.size().y, 3.f, 1e-5f);
    // The cone is centred on its height, so a height of 3 puts the tip at 1.5.
    EXPECT_EQ(MeshFactory::Cone(1, 3)->bounds.max().y, 1.5f);
    Bounds cylinder = MeshFactory::Cylinder(0.5f, 2)->bounds;
    EXPECT_EQ(cylinder.center, Vector3::zero());
    EXPECT_EQ(cylinder.extents.y, 1.f);
    EXPECT_NEAR(cylinder.extents.x, 0.5f, 1e-6f);
}

TEST(MeshFactory, SurfacesFaceTheirSide) {
    // 4 segments a side give 5 * 5 = 25 vertices and 4 * 4 * 2 = 32 triangles.
    auto plane = MeshFactory::Plane({10, 6}, 4);
    EXPECT_EQ(plane->vertexCount(), 25);
    EXPECT_EQ(plane->triangleCount(), 32);
    EXPECT_EQ(plane->bounds.size(), (Vector3{10, 0, 6}));
    for (size_t i = 0; i < plane->triangles.size(); i += 3) EXPECT_GT(FaceNormal(*plane, i).y, 0);
    auto quad = MeshFactory::Quad({2, 1});
    // The plane faces up along y, but the quad faces toward negative z, in its winding as well as
    // in its normals.
    for (size_t i = 0; i < quad->triangles.size(); i += 3) EXPECT_LT(FaceNormal(*quad, i).z, 0);
    for (Vector3 n : quad->normals) EXPECT_EQ(n, Vector3::back());
}

TEST(MeshFactory, SameParametersShareOneMesh) {
    MeshFactory::ClearCache();
    auto a = MeshFactory::Cylinder(0.5f, 2, 12);
    EXPECT_EQ(a, MeshFactory::Cylinder(0.5f, 2, 12));
    EXPECT_NE(a, MeshFactory::Cylinder(0.5f, 2, 12, true));
    EXPECT_NE(a, MeshFactory::Cylinder(0.5f, 2.0001f, 12));
    EXPECT_NE(MeshFactory::Box(), MeshFactory::Box({1, 1, 2}));
    // The five are the cylinder, its flat form, the one of height 2.0001, the default box and the
    // box of depth 2. The repeated cylinder adds none.
    EXPECT_EQ(MeshFactory::CachedCount(), 5u);
    MeshFactory::ClearCache();
    // The pointer a still holds the old mesh, so a new one cannot get the same address by chance.
    EXPECT_NE(a, MeshFactory::Cylinder(0.5f, 2, 12)) << "a cleared cache builds afresh";
}

TEST(MeshFactory, CombineBakesPlacementAndColour) {
    auto box = MeshFactory::Box();
    Matrix4x4 raised = Matrix4x4::TRS({0, 3, 0}, Quaternion::Euler(0, 45, 0), {2, 1, 1});
    // Parts are appended in the order given: the first n vertices are the plain box and the next n
    // the raised one, which the loop below relies on.
    auto mesh = MeshFactory::Combine({{box, Matrix4x4::identity(), Color::red()}, {box, raised, {0.5f, 0.5f, 1, 1}}});
    ASSERT_EQ(mesh->vertexCount(), 2 * box->vertexCount());
    ASSERT_EQ(mesh->triangleCount(), 2 * box->triangleCount());
    // Colours are stored per vertex, so differently coloured parts still fit in one submesh.
    EXPECT_EQ(mesh->subMeshCount(), 1);
    std::string why;
    EXPECT_TRUE(mesh->IsValid(&why)) << why;
    size_t n = box->vertices.size();
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(mesh->colors[i], Color::red());
        EXPECT_EQ(mesh->colors[n + i], (Color{0.5f, 0.5f, 1, 1}));
        Vector3 p = raised.MultiplyPoint3x4(box->vertices[i]);
        EXPECT_NEAR(Vector3::Distance(mesh->vertices[n + i], p), 0, 1e-5f);
    }
    // The unit box adds 1 and the one stretched to twice its width adds 2; turning and lifting
    // change no volume.
    EXPECT_NEAR(SignedVolume(*mesh), 1 + 2, 1e-4);
    // Normals stay square to the faces under non-uniform scale.
    for (size_t i = 0; i < mesh->triangles.size(); i += 3)
        EXPECT_NEAR(Vector3::Dot(FaceNormal(*mesh, i).Normalized(), mesh->normals[mesh->triangles[i]]), 1, 1e-4f);
}

TEST(MeshFactory, CombineKeepsMirroredPartsOutward) {
    auto cone = MeshFactory::Cone(1, 2, 8);
    // A scale of -1 on one axis reverses the winding. Combine has to turn the triangles back, or
    // the volume below would come out negative.
    auto mesh = MeshFactory::Combine({{cone, Matrix4x4::TRS({}, {}, {-1, 1, 1}), Color::white()}});
    std::string why;
    EXPECT_TRUE(IsWatertight(*mesh, &why)) << why;
    EXPECT_NEAR(SignedVolume(*mesh), SignedVolume(*cone), 1e-5);
}

TEST(MeshFactory, CombineMultipliesExistingVertexColours) {
    auto inner = MeshFactory::Combine({{MeshFactory::Box(), Matrix4x4::identity(), {1, 0.5f, 0.5f, 1}}});
    auto outer = MeshFactory::Combine({{inner, Matrix4x4::identity(), {0.5f, 1, 0.5f, 0.5f}}}, true);
    // Channels multiply: 1 * 0.5, 0.5 * 1, 0.5 * 0.5 and 1 * 0.5.
    for (Color c : outer->colors) EXPECT_EQ(c, (Color{0.5f, 0.5f, 0.25f, 0.5f}));
    // A box has 12 triangles, and 3 separate corners for each make 36.
    EXPECT_EQ(outer->vertexCount(), 36) << "flat shading unwelds every corner";
}

}  // namespace
}  // namespace mega
