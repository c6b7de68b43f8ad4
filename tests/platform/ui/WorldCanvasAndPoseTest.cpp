// World-space canvases placed on screen facing the camera, and the monster's posed skeleton.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/animation/Animator.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/geometry/ProceduralModels.hpp"
#include "platform/render/RendererMonsterPose.hpp"
#include "platform/ui/UIRenderer.hpp"

namespace mega {
namespace {

constexpr Vector2 kScreen{1080, 1920};

struct CanvasFixture : ::testing::Test {
    Scene scene;
    Camera* camera = nullptr;
    void SetUp() override {
        camera = &scene.CreateGameObject("Camera").AddComponent<Camera>();
        camera->fieldOfView = 60;
        camera->aspect = kScreen.x / kScreen.y;
    }
};

TEST_F(CanvasFixture, AWorldCanvasIsCentredOnItsProjectedOriginAndShrinksWithDistance) {
    const Rect tag{-160, -55, 320, 110};  // a name tag around its pivot, in canvas units
    float ppu10 = 0.01f * kScreen.y / (2 * 10 * std::tan(30 * Mathf::Deg2Rad));
    auto near = UIRenderer::WorldRectOnScreen(*camera, {0, 0, 10}, 0.01f, tag, kScreen);
    ASSERT_TRUE(near);
    EXPECT_NEAR(near->center().x, 540, 0.01f);
    EXPECT_NEAR(near->center().y, 960, 0.01f);
    EXPECT_NEAR(near->width, 320 * ppu10, 0.01f);
    EXPECT_NEAR(near->height, 110 * ppu10, 0.01f);

    auto far = UIRenderer::WorldRectOnScreen(*camera, {0, 0, 20}, 0.01f, tag, kScreen);
    ASSERT_TRUE(far);
    EXPECT_NEAR(far->width, near->width / 2, 0.01f);

    // Canvas y runs up, screen y down: an element in the upper half of the canvas lands above the origin.
    auto upper = UIRenderer::WorldRectOnScreen(*camera, {0, 0, 10}, 0.01f, Rect{-50, 10, 100, 40}, kScreen);
    ASSERT_TRUE(upper);
    EXPECT_LT(upper->yMax(), 960);

    // Off to the right of the view centre, and nothing at all behind the camera.
    auto right = UIRenderer::WorldRectOnScreen(*camera, {3, 0, 10}, 0.01f, tag, kScreen);
    ASSERT_TRUE(right);
    EXPECT_GT(right->center().x, 540);
    EXPECT_FALSE(UIRenderer::WorldRectOnScreen(*camera, {0, 0, -5}, 0.01f, tag, kScreen));
}

TEST_F(CanvasFixture, TheCanvasFollowsTheCameraWhenItTurns) {
    camera->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // now looking along +x
    auto ahead = UIRenderer::WorldRectOnScreen(*camera, {10, 0, 0}, 0.01f, Rect{-10, -10, 20, 20}, kScreen);
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->center().x, 540, 0.01f);
    EXPECT_FALSE(UIRenderer::WorldRectOnScreen(*camera, {0, 0, 10}, 0.01f, Rect{-10, -10, 20, 20}, kScreen));
}

Vector3 BoneTip(const ProceduralModel& m, const RendererMonsterPose::Bones& bones, int bone) {
    // The lowest (legs, arms) or farthest-back (tail) vertex of the part at rest, posed.
    const Mesh& mesh = *m.parts[static_cast<size_t>(bone)].mesh;
    Vector3 tip = mesh.vertices.front();
    for (Vector3 v : mesh.vertices)
        if (bone == ProceduralModels::kTail ? v.z < tip.z : v.y < tip.y) tip = v;
    return bones[static_cast<size_t>(bone)].MultiplyPoint3x4(tip);
}

TEST(MonsterPoseTest, StatesMoveTheLimbsTheyNameAndRestLeavesTheModelAlone) {
    auto model = ProceduralModels::Get("Monster");
    ASSERT_TRUE(model && model->skinned);
    using PM = ProceduralModels;
    auto rest = RendererMonsterPose::Compute(*model, {});
    for (int b = 0; b < PM::kMonsterBones; ++b)
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(rest[static_cast<size_t>(b)].m[i], Matrix4x4::identity().m[i], 1e-5f);

    auto pose = [&](const char* state, float t) {
        return RendererMonsterPose::Compute(*model, {AnimatorPoseValue{0, state, t, 1}});
    };
    // A quarter into the walk the feet are on opposite sides of the body.
    auto walk = pose("Walk", 0.25f);
    float left = BoneTip(*model, walk, PM::kLegL).z, right = BoneTip(*model, walk, PM::kLegR).z;
    EXPECT_LT(left * right, 0.f);

    // The hand attack raises the right claws, then slashes them below where they rest; the
    // left arm only follows the body.
    auto raised = pose("Attack_hand", 0.25f), slashed = pose("Attack_hand", 0.75f);
    EXPECT_GT(BoneTip(*model, raised, PM::kArmR).y, BoneTip(*model, rest, PM::kArmR).y + 0.3f);
    EXPECT_LT(BoneTip(*model, slashed, PM::kArmR).y, BoneTip(*model, rest, PM::kArmR).y - 0.1f);
    EXPECT_EQ(RendererMonsterPose::BoneAngles(PM::kArmL, {AnimatorPoseValue{1, "Attack_hand", 0.25f, 1}}), Vector3::zero());

    // The tail attack swings the tail sideways; death lays the head low.
    auto tail = pose("Attack_tail", 0.25f);
    EXPECT_GT(std::fabs(BoneTip(*model, tail, PM::kTail).x - BoneTip(*model, rest, PM::kTail).x), 0.3f);
    auto dead = pose("Death", 1.f);
    Vector3 head = model->parts[PM::kHead].pivot;
    EXPECT_LT(dead[PM::kHead].MultiplyPoint3x4(head).y, head.y * 0.5f);
}

}  // namespace
}  // namespace mega
