// The generated stages have no edge to see: from anywhere inside the walls, with the monster at
// its largest (and some to spare), in any window shape from 9:16 to 21:9, every ray through the
// view's edges and corners comes down on drawn land, well inside the far clip plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "camera/CameraZoom.hpp"
#include "characters/Character.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/camera/CameraRig.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Transform.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/storage/PersistentStore.hpp"
#include "progression/LevelsDataStorage.hpp"
#include "support/RealAssetsStage.hpp"

namespace mega {
namespace {

// Loads a stage by name over an in-memory store, grows the monster past its largest level size and
// lets the camera settle at the matching distance. The test then moves the monster over a grid of
// nine spots, snaps the rig to each and sends view rays down to the plane y = 0. Land gives the
// box those hits must stay in, and Playable gives the area the monster is moved over.
class OutskirtsViewTest : public test::RealAssetsStage, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // The swap comes before the assets and the stage load, so a load that uses the current
        // store meets the empty one. The old store is kept for TearDown.
        previousStore_ = PersistentStore::SetCurrent(PersistentStore::OpenInMemory());
        UseRealAssets(1);
        StageLoader::LoadStage(scene, GetParam());
        Frames(2);
    }
    // The base is torn down while the in-memory store is still current. Restoring the old store
    // first would expose it to the stage's shutdown.
    void TearDown() override {
        RealAssetsStage::TearDown();
        PersistentStore::SetCurrent(std::move(previousStore_));
    }
    // The largest box of land drawn around the city.
    Bounds Land() {
        Bounds land{};
        bool any = false;
        for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
            if (r->gameObject().name() != "Land") continue;
            Bounds b = r->WorldBounds();
            // The first box replaces the default one instead of joining it, so the default box
            // never widens the result. For later pieces the two opposite corners are enough, as
            // the boxes are axis-aligned.
            if (!any) land = b;
            land.Encapsulate(b.min());
            land.Encapsulate(b.max());
            any = true;
        }
        EXPECT_TRUE(any) << "no land around the city";
        return land;
    }
    Bounds Playable() {
        // The first collider found on the Ground layer decides the area; any others are ignored.
        for (Collider* c : scene.FindObjectsOfType<Collider>())
            if (c->gameObject().layer() == scene.settings().LayerIndex("Ground")) return c->bounds();
        ADD_FAILURE() << "no ground collider";
        return {};
    }

private:
    std::unique_ptr<PersistentStore> previousStore_;
};

TEST_P(OutskirtsViewTest, EveryViewFromInsideTheWallsMeetsDrawnLand) {
    auto* player = scene.FindObjectOfType<Character>();
    auto* zoom = scene.FindObjectOfType<CameraZoom>();
    auto* levels = scene.FindById("levels")->GetComponent<LevelsDataStorage>();
    ASSERT_TRUE(player && zoom && levels && !levels->levelDatas.empty());
    float largest = 0;
    for (const LevelData& level : levels->levelDatas) largest = std::max(largest, level.CharacterScale());
    // A largest scale of 4 would be tested at 5.
    const float scale = largest * 1.25f;  // room for a bigger top level
    const Bounds land = Land(), ground = Playable();
    // Keeps the monster 2 units inside the ground's edge on x and z: a half-width of 50 gives
    // positions up to 48 from the centre.
    const Vector3 reach = ground.extents - Vector3{2, 0, 2};

    CameraRig& rig = *zoom->cameraRig;
    player->transform().SetLocalScale(Vector3::one() * scale);
    zoom->ReZoom();
    Frames(30);  // the 0.4 s transition
    Camera& camera = *Camera::main();
    for (float sx : {-1.f, 0.f, 1.f})
        for (float sz : {-1.f, 0.f, 1.f}) {
            player->transform().SetPosition({ground.center.x + sx * reach.x, 0, ground.center.z + sz * reach.z});
            // No frame is ticked inside these loops, so the rig has to be put in place by hand
            // before rays are taken.
            rig.Snap();
            for (float aspect : {9.f / 16.f, 16.f / 9.f, 21.f / 9.f}) {
                camera.aspect = aspect;
                for (Vector2 v : {Vector2{0, 0}, Vector2{1, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{0.5f, 1},
                                  Vector2{0, 0.5f}, Vector2{1, 0.5f}}) {
                    SCOPED_TRACE(testing::Message() << "monster at " << player->transform().position() << ", aspect "
                                                    << aspect << ", view corner " << v.x << "," << v.y);
                    Ray ray = camera.ViewportPointToRay({v.x, v.y, 0});
                    // Must hold before the division below: a level ray would divide by zero and a
                    // rising one would give a negative t.
                    ASSERT_LT(ray.direction.y, -0.05f) << "the ray goes up into the sky";
                    // Solves origin.y + t * direction.y = 0; from a height of 20 with direction.y
                    // = -0.5, t is 40.
                    float t = -ray.origin.y / ray.direction.y;
                    Vector3 hit = ray.origin + ray.direction * t;
                    EXPECT_LT(t, camera.farClipPlane * 0.8f);
                    EXPECT_TRUE(hit.x > land.min().x && hit.x < land.max().x && hit.z > land.min().z && hit.z < land.max().z)
                        << "the view reaches past the land at " << hit;
                }
            }
        }
}

// Test names cannot contain the space in "Level 1", so they come from the index. A third stage
// would also be called Level2, and names must be unique, so extend this function along with the
// list.
INSTANTIATE_TEST_SUITE_P(Stages, OutskirtsViewTest, ::testing::Values("Level 1", "Level 2"),
                         [](const auto& info) { return info.index == 0 ? "Level1" : "Level2"; });

}  // namespace
}  // namespace mega
