// Draw lists of one frame: instanced batches by mesh and material, shadow batches by mesh alone,
// and see-through surfaces sorted back to front.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Material.hpp"
#include "platform/geometry/Mesh.hpp"
#include "platform/render/RenderQueue.hpp"

namespace mega {
namespace {

struct QueueFixture : ::testing::Test {
    Mesh houseMesh, treeMesh;
    Material brick{"Brick"}, leaves{"Leaves"}, glass{"Glass", ShaderKind::Transparent};
    RenderQueue queue;

    RenderInstance Make(const Mesh& m, const Material& mat, float depth, bool visible = true, bool shadows = true) {
        RenderInstance r;
        r.mesh = &m;
        r.material = &mat;
        r.depth = depth;
        r.visible = visible;
        r.castShadows = shadows;
        return r;
    }
};

TEST_F(QueueFixture, OpaqueInstancesOfOneMeshAndMaterialShareOneBatch) {
    // Interleaved submission: house/brick, tree/leaves, house/brick, house/leaves, tree/leaves.
    queue.Add(Make(houseMesh, brick, 1));
    queue.Add(Make(treeMesh, leaves, 2));
    queue.Add(Make(houseMesh, brick, 3));
    queue.Add(Make(houseMesh, leaves, 4));
    queue.Add(Make(treeMesh, leaves, 5));
    queue.Build();

    const auto& batches = queue.opaqueBatches();
    ASSERT_EQ(batches.size(), 3u);
    struct Expect {
        const Mesh* mesh;
        const Material* material;
        uint32_t first, count;
    } expected[] = {{&houseMesh, &brick, 0, 2}, {&treeMesh, &leaves, 2, 2}, {&houseMesh, &leaves, 4, 1}};
    for (size_t i = 0; i < batches.size(); ++i) {
        EXPECT_EQ(batches[i].mesh, expected[i].mesh) << i;
        EXPECT_EQ(batches[i].material, expected[i].material) << i;
        EXPECT_EQ(batches[i].firstInstance, expected[i].first) << i;
        EXPECT_EQ(batches[i].instanceCount, expected[i].count) << i;
    }
    // Every batch's range holds exactly its own instances, in submission order.
    const auto& list = queue.opaque();
    EXPECT_EQ(list[0].depth, 1);
    EXPECT_EQ(list[1].depth, 3);
    for (const auto& b : batches)
        for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i) {
            EXPECT_EQ(list[i].mesh, b.mesh);
            EXPECT_EQ(list[i].material, b.material);
        }

    // Shadows ignore materials: one batch per mesh.
    ASSERT_EQ(queue.shadowBatches().size(), 2u);
    EXPECT_EQ(queue.shadowBatches()[0].instanceCount, 3u);
    EXPECT_EQ(queue.shadowBatches()[1].instanceCount, 2u);
}

TEST_F(QueueFixture, TransparentInstancesDrawFarthestFirstAndStayOutOfTheOpaqueList) {
    queue.Add(Make(houseMesh, glass, 5));
    queue.Add(Make(houseMesh, brick, 7));
    queue.Add(Make(houseMesh, glass, 20));
    queue.Add(Make(treeMesh, glass, 12));
    queue.Add(Make(houseMesh, glass, 12));  // same depth as the tree: submission order holds
    queue.Build();

    ASSERT_EQ(queue.opaque().size(), 1u);
    std::vector<float> depths;
    std::vector<const Mesh*> meshes;
    for (const auto& r : queue.transparent()) {
        depths.push_back(r.depth);
        meshes.push_back(r.mesh);
    }
    EXPECT_EQ(depths, (std::vector<float>{20, 12, 12, 5}));
    EXPECT_EQ(meshes, (std::vector<const Mesh*>{&houseMesh, &treeMesh, &houseMesh, &houseMesh}));
    // Only neighbours merge, so the order is never broken to save a call.
    const auto& runs = queue.transparentBatches();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].firstInstance, 2u);
    EXPECT_EQ(runs[2].instanceCount, 2u);
}

TEST_F(QueueFixture, HiddenInstancesOnlyCastShadowsAndNonCastersOnlyDraw) {
    queue.Add(Make(houseMesh, brick, 1, /*visible=*/false, /*shadows=*/true));
    queue.Add(Make(treeMesh, brick, 1, /*visible=*/true, /*shadows=*/false));
    queue.Build();
    ASSERT_EQ(queue.opaque().size(), 1u);
    EXPECT_EQ(queue.opaque()[0].mesh, &treeMesh);
    ASSERT_EQ(queue.shadowCasters().size(), 1u);
    EXPECT_EQ(queue.shadowCasters()[0].mesh, &houseMesh);
}

}  // namespace
}  // namespace mega
