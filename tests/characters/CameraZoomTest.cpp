// The follow camera's distance eases to the monster's size over 0.4 s.
#include "camera/CameraZoom.hpp"
#include "characters/MonsterScene.hpp"
#include "platform/camera/CameraRig.hpp"

namespace mega::test {
namespace {

// Wires a zoom to a bare rig, calls ReZoom and reads the follow offset after a counted number of
// 0.02 s frames. The expected target is (0, 16, -6.5) times the monster's scale, so the fixture's
// scale of 2 leads to (0, 32, -13). The last test gets the same numbers from a loaded stage, where
// the character triggers the zoom and not the test.
class CameraZoomTest : public MonsterScene {
protected:
    void SetUp() override {
        MonsterScene::SetUp();
        GameObject& monster = scene.CreateGameObject("Monster");
        GameObject& root = scene.CreateGameObject("PlayerCameraRoot", &monster);
        GameObject& camera = scene.CreateGameObject("Camera");
        rig = &camera.AddComponent<CameraRig>();
        rig->follow = RefTo(&root.transform());
        rig->SetFollowOffset({0, 10, -5});
        zoom = &monster.AddComponent<CameraZoom>();
        zoom->characterTransform = RefTo(&monster.transform());
        zoom->cameraRig = RefTo(rig);
        zoom->playerCameraRoot = RefTo(&root.transform());
        // Awake follows the three references, and the scale is set after it. The expected offsets
        // therefore hold only if the scale is read when ReZoom is called or later.
        zoom->Awake();
        monster.transform().SetLocalScale({2, 2, 2});
        // An offset and a turn that are not zero let the test see that the zoom clears the root's
        // local position but keeps its rotation.
        root.transform().SetLocalPosition({0, 1, 0});
        root.transform().SetEulerAngles({0, 30, 0});
    }
    static void ExpectNear(Vector3 a, Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }
    CameraRig* rig = nullptr;
    CameraZoom* zoom = nullptr;
};

TEST_F(CameraZoomTest, EasesLinearlyToTheScaledOffset) {
    const Quaternion held = zoom->playerCameraRoot->rotation();
    zoom->ReZoom();
    Frames(10);
    ExpectNear(rig->FollowOffset(), {0, 21, -9});  // half-way from (0, 10, -5) to (0, 32, -13)
    EXPECT_TRUE(zoom->isFollowChanging);
    // Already zero half-way through: the root's position is not eased along with the offset, which
    // would leave y at 0.5 here.
    ExpectNear(zoom->playerCameraRoot->localPosition(), Vector3::zero());
    // The absolute value is needed because q and -q are the same rotation. A dot product of 0.9999
    // allows a difference of about 1.6 degrees.
    EXPECT_GT(std::abs(Quaternion::Dot(zoom->playerCameraRoot->rotation(), held)), 0.9999f);
    Frames(10);
    ExpectNear(rig->FollowOffset(), {0, 32, -13});
    EXPECT_FALSE(zoom->isFollowChanging);
}

TEST_F(CameraZoomTest, LongFrameFinishesAndNewCallRestartsFromWhereItIs) {
    // Raises the frame limit so that the 0.5 s tick is not cut short. It is longer than the 0.4 s
    // ease, and the offset must stop at y = 32 instead of running on to 37.5.
    Time::SetMaximumDeltaTime(1);
    zoom->ReZoom();
    scene.Tick(0.5f);
    ExpectNear(rig->FollowOffset(), {0, 32, -13});
    EXPECT_FALSE(zoom->isFollowChanging);

    zoom->characterTransform->SetLocalScale({1, 1, 1});
    zoom->ReZoom();
    Frames(5);  // 0.1 s: a quarter of the way to (0, 16, -6.5)
    const Vector3 reached = rig->FollowOffset();
    ExpectNear(reached, {0, 28, -11.375f});
    // The previous ease is only a quarter done here. The new one has to replace it and start at
    // the reached offset, so half-way is y = (28 + 48) / 2 = 38; an old ease still running would
    // pull y toward 16.
    zoom->characterTransform->SetLocalScale({3, 3, 3});
    zoom->ReZoom();
    Frames(10);  // half of a fresh 0.4 s from there to (0, 48, -19.5)
    ExpectNear(rig->FollowOffset(), (reached + Vector3(0, 48, -19.5f)) * 0.5f);
    Frames(10);
    ExpectNear(rig->FollowOffset(), {0, 48, -19.5f});
}

}  // namespace
}  // namespace mega::test

namespace mega::test {
namespace {

// The player's template in a stage, wired to the stage's camera rig and zoom the way stages do:
// the first level data frame the camera for the level-1 size, a level-up eases it out.
TEST_F(MonsterScene, PlayerTemplateDrivesTheStageZoom) {
    // Empties the scene the fixture has set up, with one tick for the removal to go through before
    // the stage text brings its own objects.
    scene.DestroyAll();
    scene.Tick(kFrame);
    // The rig starts at (0, 14, -11), which is not the level-1 offset, so the first check below
    // passes only if loading the stage has set off a zoom.
    StageLoader::LoadStageText(scene, R"({"objects": [
        {"id": "ground", "name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
        {"id": "camera", "name": "Main Camera", "components": [{"type": "Camera"},
          {"type": "CameraRig", "follow": {"ref": "player/cameraRoot", "component": "Transform"},
           "lookAt": {"ref": "player/cameraRoot", "component": "Transform"}, "followOffset": [0, 14, -11]},
          {"type": "CameraZoom", "characterTransform": {"ref": "player", "component": "Transform"},
           "cameraRig": {"ref": "camera"},
           "playerCameraRoot": {"ref": "player/cameraRoot", "component": "Transform"}}]},
        {"id": "player", "template": "templates/PlayerMonster.json", "position": [2, 0, 3],
         "components": [{"type": "Character", "cameraZoom": {"ref": "camera"}}]}]})",
                               "zoom.json");
    auto* rig = scene.FindById("camera")->GetComponent<CameraRig>();
    auto* player = scene.FindById("player")->GetComponent<Character>();
    // 25 frames are 0.5 s, enough for the whole 0.4 s ease.
    Frames(25);
    EXPECT_NEAR(rig->FollowOffset().y, 16, 1e-3f);
    EXPECT_NEAR(rig->FollowOffset().z, -6.5f, 1e-3f);
    EXPECT_NEAR(player->transform().position().x, 2, 1e-3f);  // the root stays, the camera root moves

    RaiseToLevel(*player, 2);
    // The scale is read from the level data, so retuning the levels does not break the test. It
    // must exceed 1, or the checks below would pass without any zoom; a scale of 1.5 would give y
    // = 24 and z = -9.75.
    const float scale = player->GetlevelFromStorage().CharacterScale();
    EXPECT_GT(scale, 1);
    EXPECT_FLOAT_EQ(player->transform().localScale().x, scale);
    Frames(25);
    EXPECT_NEAR(rig->FollowOffset().y, 16 * scale, 1e-3f);
    EXPECT_NEAR(rig->FollowOffset().z, -6.5f * scale, 1e-3f);
}

}  // namespace
}  // namespace mega::test
