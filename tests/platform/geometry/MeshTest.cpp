/*
 * Checks the mesh container on one small tetrahedron: normals, flat shading, submesh ranges,
 * validity messages and bounds. Each test builds its own copy and calls the recalculating methods
 * itself after filling the arrays directly.
 */
#include "platform/geometry/Mesh.hpp"

#include <gtest/gtest.h>

namespace mega {
namespace {

// A tetrahedron sharing its corners between faces.
Mesh Tetrahedron() {
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Corners are ordered so that Cross(b - a, c - a) points out of the solid: the first face, 0 2
    // 1, gives -z.
    m.triangles = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    return m;
}

TEST(Mesh, SmoothNormalsAverageTheFacesAroundEachCorner) {
    Mesh m = Tetrahedron();
    m.RecalculateNormals();
    // Corner 0 touches the faces looking along -x, -y and -z, which have equal areas.
    EXPECT_NEAR(Vector3::Distance(m.normals[0], Vector3{-1, -1, -1}.Normalized()), 0, 1e-5f);
    // Weighted by area, the slanted face (sqrt 3 times larger) cancels the other two in y and z.
    EXPECT_NEAR(Vector3::Distance(m.normals[1], Vector3::right()), 0, 1e-5f);
}

TEST(Mesh, FlatShadingGivesEachFaceItsOwnCorners) {
    Mesh m = Tetrahedron();
    m.uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    m.submeshes = {{0, 6}, {6, 6}};
    m.MakeFlatShaded();
    // Four faces with three corners each; asserted because the loop below indexes up to 11.
    ASSERT_EQ(m.vertexCount(), 12);
    ASSERT_EQ(m.uv.size(), 12u);
    EXPECT_EQ(m.uv[1], (Vector2{0, 1}));  // the second corner of the first face was vertex 2
    EXPECT_EQ(m.subMeshCount(), 2);
    for (int f = 0; f < 4; ++f) {
        Vector3 a = m.vertices[3 * f], b = m.vertices[3 * f + 1], c = m.vertices[3 * f + 2];
        Vector3 face = Vector3::Cross(b - a, c - a).Normalized();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(Vector3::Distance(m.normals[3 * f + k], face), 0, 1e-5f);
    }
    std::string why;
    EXPECT_TRUE(m.IsValid(&why)) << why;
}

TEST(Mesh, SubMeshesAreRangesOfOneIndexList) {
    Mesh m = Tetrahedron();
    EXPECT_EQ(m.subMeshCount(), 1);
    EXPECT_EQ(m.GetTriangles(0).size(), 12u);
    // The lists are packed end to end, so the ranges start at 0, 3 and 3, and an empty list still
    // counts as a submesh.
    m.SetSubMeshes({{0, 2, 1}, {}, {0, 1, 3, 1, 2, 3}});
    EXPECT_EQ(m.subMeshCount(), 3);
    EXPECT_EQ(m.GetTriangles(1).size(), 0u);
    ASSERT_EQ(m.GetTriangles(2).size(), 6u);
    EXPECT_EQ(m.GetTriangles(2)[0], 0u);
    EXPECT_EQ(m.GetSubMesh(2).indexStart, 3u);
}

TEST(Mesh, ValidityNamesTheProblem) {
    Mesh m = Tetrahedron();
    m.RecalculateNormals();
    EXPECT_TRUE(m.IsValid());
    std::string why;
    // Each bad mesh starts from a copy of the valid one, so it has a single fault.
    Mesh bad = m;
    bad.triangles.back() = 9;
    EXPECT_FALSE(bad.IsValid(&why));
    EXPECT_EQ(why, "index out of range");
    bad = m;
    // Having no colours passed above; two colours for four vertices must not.
    bad.colors.resize(2);
    EXPECT_FALSE(bad.IsValid(&why));
    bad = m;
    // These ranges end at index 9 of 12.
    bad.submeshes = {{0, 6}, {6, 3}};
    EXPECT_FALSE(bad.IsValid(&why));
    EXPECT_EQ(why, "submeshes do not cover the triangles");
}

TEST(Mesh, BoundsEncloseTheVertices) {
    Mesh m = Tetrahedron();
    // No triangle uses this vertex, yet it must widen the bounds.
    m.vertices.push_back({-2, 4, 0.5f});
    m.RecalculateBounds();
    EXPECT_EQ(m.bounds.min(), (Vector3{-2, 0, 0}));
    EXPECT_EQ(m.bounds.max(), (Vector3{1, 4, 1}));
}

}  // namespace
}  // namespace mega
