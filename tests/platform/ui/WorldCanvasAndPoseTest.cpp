// World-space canvases placed on screen facing the camera and kept readable, and the monster's
// posed skeleton.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/animation/Animator.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/geometry/ProceduralModels.hpp"
#include "platform/render/RendererMonsterPose.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/WorldCanvasLayout.hpp"

namespace mega {
namespace {

constexpr Vector2 kScreen{1080, 1920};

struct CanvasFixture : ::testing::Test {
    Scene scene;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;  // a world-space canvas with the rules as each test sets them
    void SetUp() override {
        camera = &scene.CreateGameObject("Camera").AddComponent<Camera>();
        camera->fieldOfView = 60;
        camera->aspect = kScreen.x / kScreen.y;
        canvas = &scene.CreateGameObject("Tag").AddComponent<Canvas>();
        canvas->worldSpace = true;
    }
    std::optional<Rect> OnScreen(Vector3 origin, float unitScale, Rect rc, Vector2 screen = kScreen) {
        auto place = WorldCanvasLayout::Place(*camera, *canvas, origin, unitScale, rc, screen);
        return place ? std::optional<Rect>(place->Bounds()) : std::nullopt;
    }
};

TEST_F(CanvasFixture, AWorldCanvasIsCentredOnItsProjectedOriginAndShrinksWithDistance) {
    const Rect tag{-160, -55, 320, 110};  // a name tag around its pivot, in canvas units
    float ppu10 = 0.01f * kScreen.y / (2 * 10 * std::tan(30 * Mathf::Deg2Rad));
    auto near = OnScreen({0, 0, 10}, 0.01f, tag);
    ASSERT_TRUE(near);
    EXPECT_NEAR(near->center().x, 540, 0.01f);
    EXPECT_NEAR(near->center().y, 960, 0.01f);
    EXPECT_NEAR(near->width, 320 * ppu10, 0.01f);
    EXPECT_NEAR(near->height, 110 * ppu10, 0.01f);

    auto far = OnScreen({0, 0, 20}, 0.01f, tag);
    ASSERT_TRUE(far);
    EXPECT_NEAR(far->width, near->width / 2, 0.01f);

    // Canvas y runs up, screen y down: an element in the upper half of the canvas lands above the origin.
    auto upper = OnScreen({0, 0, 10}, 0.01f, Rect{-50, 10, 100, 40});
    ASSERT_TRUE(upper);
    EXPECT_LT(upper->yMax(), 960);

    // Off to the right of the view centre, and nothing at all behind the camera.
    auto right = OnScreen({3, 0, 10}, 0.01f, tag);
    ASSERT_TRUE(right);
    EXPECT_GT(right->center().x, 540);
    EXPECT_FALSE(OnScreen({0, 0, -5}, 0.01f, tag));
}

TEST_F(CanvasFixture, TheCanvasFollowsTheCameraWhenItTurns) {
    camera->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // now looking along +x
    auto ahead = OnScreen({10, 0, 0}, 0.01f, Rect{-10, -10, 20, 20});
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->center().x, 540, 0.01f);
    EXPECT_FALSE(OnScreen({0, 0, 10}, 0.01f, Rect{-10, -10, 20, 20}));
}

// The camera pulls back as the monster grows while the level-up text grows with the level: at
// every zoom the text stays inside a share of the view, in portrait and in landscape.
TEST_F(CanvasFixture, AGrowingTextFitsTheViewAtEveryZoomAndShape) {
    const Rect levelUp{-350, -75, 700, 150};
    canvas->maxViewFraction = 0.8f;
    for (Vector2 screen : {Vector2{720, 1280}, Vector2{1280, 720}, Vector2{2520, 1080}}) {
        camera->aspect = screen.x / screen.y;
        for (int level = 1; level <= 15; ++level) {
            float zoom = 1 + 0.25f * static_cast<float>(level - 1);
            float distance = 17.3f * zoom;
            auto r = OnScreen({0, 0, distance}, 0.02f * static_cast<float>(level), levelUp, screen);
            ASSERT_TRUE(r);
            SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << " level " << level);
            EXPECT_LE(r->width, 0.8f * std::min(screen.x, screen.y) + 0.01f);
            EXPECT_GE(r->x, 0);
            EXPECT_LE(r->xMax(), screen.x);
            EXPECT_NEAR(r->center().x, screen.x / 2, 0.01f) << "shrunk about its origin";
        }
    }
    // A canvas already small enough keeps its size.
    auto small = OnScreen({0, 0, 200}, 0.01f, levelUp);
    canvas->maxViewFraction = 0;
    EXPECT_EQ(*small, *OnScreen({0, 0, 200}, 0.01f, levelUp));
}

TEST_F(CanvasFixture, ATagAtTheEdgeSlidesBackInsideButOneOutOfViewIsLeftToItsArrow) {
    const Rect tag{-160, -55, 320, 110};
    canvas->keepOnScreen = true;
    const float margin = WorldCanvasLayout::kEdgeMargin * RectTransform::CanvasScale(kScreen);
    // At 10 units the view is 6.5 across and 11.5 high: x = 3.2 is just inside the right edge.
    auto edge = OnScreen({3.2f, 0, 10}, 0.01f, tag);
    ASSERT_TRUE(edge);
    EXPECT_NEAR(edge->xMax(), kScreen.x - margin, 0.01f);
    auto top = OnScreen({0, 5.6f, 10}, 0.01f, tag);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->y, margin, 0.01f);
    auto outside = OnScreen({4, 0, 10}, 0.01f, tag);
    ASSERT_TRUE(outside);
    EXPECT_GT(outside->center().x, kScreen.x) << "out of view: not pulled in";
}

TEST_F(CanvasFixture, NumbersPoppingUpAtOnePlaceAreStackedInsteadOfPiled) {
    const Rect number{-150, -55, 300, 110};
    std::vector<WorldCanvasPlacement> placed;
    for (int i = 0; i < 6; ++i)
        placed.push_back(*WorldCanvasLayout::Place(*camera, *canvas, {0.05f * static_cast<float>(i), 0.1f * static_cast<float>(i), 10},
                                                   0.01f, number, kScreen));
    placed.push_back(*WorldCanvasLayout::Place(*camera, *canvas, {-4, -3, 10}, 0.01f, number, kScreen));  // apart
    std::vector<WorldCanvasPlacement> before = placed;
    std::vector<WorldCanvasPlacement*> pointers;
    for (auto& p : placed) pointers.push_back(&p);
    WorldCanvasLayout::Declutter(pointers);
    for (size_t a = 0; a < placed.size(); ++a)
        for (size_t b = a + 1; b < placed.size(); ++b) {
            Rect ra = placed[a].Bounds(), rb = placed[b].Bounds();
            bool overlap = ra.x < rb.xMax() && rb.x < ra.xMax() && ra.y < rb.yMax() && rb.y < ra.yMax();
            EXPECT_FALSE(overlap) << a << " and " << b;
        }
    EXPECT_EQ(placed[5].Bounds(), before[5].Bounds()) << "the highest one keeps its place";
    EXPECT_EQ(placed[6].Bounds(), before[6].Bounds()) << "one on its own is not moved";
    for (size_t i = 0; i < 5; ++i) EXPECT_GT(placed[i].Bounds().y, before[i].Bounds().y);
}

TEST(WorldOverlays, HideWhileAFullScreenPanelShows) {
    Scene scene;
    GameObject& panels = scene.CreateGameObject("UI");
    Canvas& menu = scene.CreateGameObject("Menu", &panels).AddComponent<Canvas>();
    Canvas& hud = scene.CreateGameObject("Hud", &panels).AddComponent<Canvas>();
    Canvas& tag = scene.CreateGameObject("Tag").AddComponent<Canvas>();
    tag.worldSpace = tag.coversWorld = true;  // only screen canvases cover the world
    menu.coversWorld = true;
    EXPECT_TRUE(WorldCanvasLayout::WorldOverlaysHidden(scene));
    menu.SetEnabled(false);  // Play: the menu hides, the HUD shows
    EXPECT_FALSE(WorldCanvasLayout::WorldOverlaysHidden(scene));
    menu.SetEnabled(true);
    panels.SetActive(false);
    EXPECT_FALSE(WorldCanvasLayout::WorldOverlaysHidden(scene)) << "a panel on an inactive object is not shown";
    (void)hud;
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
