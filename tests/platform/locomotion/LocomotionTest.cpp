// Third-person locomotion: the stick read relative to the camera's heading, moving a real
// character controller on a real ground.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/camera/Camera.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/locomotion/ThirdPersonLocomotion.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/window/Input.hpp"

namespace mega {
namespace {

// Scenes are ticked with this fixed step, so results do not depend on the real clock.
constexpr float kFrame = 1.f / 60;

class LocomotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time and Input are static and outlive a test, so both are cleared first; TearDown also
        // releases the stick for whatever test runs next.
        Time::Reset();
        Input::Reset();
    }
    void TearDown() override { Input::Reset(); }

    // Angles are in degrees, pitch first and then yaw. Tests never hand this camera to the walker,
    // which has to find it by itself.
    Camera& MakeCamera(Vector3 euler) {
        GameObject& o = scene.CreateGameObject("camera");
        o.transform().SetPositionAndRotation({0, 10, -10}, Quaternion::Euler(euler));
        return o.AddComponent<Camera>();
    }
    void MakeGround() {
        GameObject& g = scene.CreateGameObject("ground");
        // The box is 1 thick, so its top lies at y = 0, the height a standing walker should have.
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().size = {200, 1, 200};
    }
    // A monster whose feet are at its origin.
    ThirdPersonLocomotion& MakeWalker(Vector3 feet) {
        GameObject& o = scene.CreateGameObject("monster");
        o.transform().SetPosition(feet);
        CharacterController& c = o.AddComponent<CharacterController>();
        // Lifts the controller's middle above the object's origin, so position().y reads as the
        // height of the feet.
        c.center = {0, 1, 0};
        ThirdPersonLocomotion& l = o.AddComponent<ThirdPersonLocomotion>();
        l.moveSpeed = 5;
        return l;
    }
    void Run(float seconds) {
        // Rounded because the float quotient may land just under a whole number, and truncating
        // would lose a frame: 0.25 s is 15 ticks.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) scene.Tick(kFrame);
    }
    Scene scene;
};

TEST_F(LocomotionTest, StickIsReadRelativeToTheCameraHeading) {
    struct Case {
        const char* what;
        Vector3 cameraEuler;
        Vector2 stick;
        Vector3 expected;
    };
    // A unit move at yaw 45 splits evenly, about 0.707 each on x and z. In that case the pitch is
    // 80, so the flattened forward is only about 0.17 long and must be brought back to unit
    // length, while a half-pushed stick must keep its 0.5.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {"camera along +z, forward", {30, 0, 0}, {0, 1}, {0, 0, 1}},
        {"camera along +z, right", {30, 0, 0}, {1, 0}, {1, 0, 0}},
        {"camera yawed 90, forward goes +x", {30, 90, 0}, {0, 1}, {1, 0, 0}},
        {"camera yawed 90, right goes -z", {30, 90, 0}, {1, 0}, {0, 0, -1}},
        {"camera turned round, forward goes -z", {10, 180, 0}, {0, 1}, {0, 0, -1}},
        {"pitch does not shorten the move", {80, 45, 0}, {0, 1}, {d, 0, d}},
        {"camera straight down uses its up", {90, 0, 0}, {0, 1}, {0, 0, 1}},
        {"half stick, half move", {0, 90, 0}, {0, 0.5f}, {0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        // A scene per case, so that no camera from an earlier case is around.
        Scene local;
        GameObject& o = local.CreateGameObject("camera");
        o.transform().SetRotation(Quaternion::Euler(c.cameraEuler));
        const Camera& camera = o.AddComponent<Camera>();
        const Vector3 v = ThirdPersonLocomotion::MoveDirection(c.stick, &camera);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(v.y, 0, 1e-6f) << c.what;
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f) << c.what;
    }
    const Vector3 world = ThirdPersonLocomotion::MoveDirection({1, 0}, nullptr);
    EXPECT_EQ(world, Vector3(1, 0, 0)) << "no camera: world axes";
}

TEST_F(LocomotionTest, WalksRelativeToCameraYawAndTurnsTowardTheMove) {
    MakeGround();
    MakeCamera({30, 90, 0});
    ThirdPersonLocomotion& walker = MakeWalker({0, 0, 0});
    Transform& body = walker.transform();
    Run(0.2f);  // settle on the ground
    Input::SetJoystick({0, 1});
    Run(1);
    // One second at moveSpeed 5.
    EXPECT_NEAR(body.position().x, 5, 0.2f) << "forward on the stick is the camera's forward, +x";
    EXPECT_NEAR(body.position().z, 0, 0.01f);
    EXPECT_NEAR(body.position().y, 0, 0.05f) << "stays on the ground";
    EXPECT_NEAR(Mathf::DeltaAngle(body.eulerAngles().y, 90), 0, 0.5f) << "faces the move";
    EXPECT_TRUE(walker.GetComponent<CharacterController>()->isGrounded());

    Input::SetJoystick({});
    // Taken right at release: at 5 units a second a single extra frame of walking would cover
    // 0.083, well over the 0.01 allowed.
    const Vector3 stopped = body.position();
    Run(0.5f);
    EXPECT_NEAR(Vector3::Distance(body.position(), stopped), 0, 0.01f) << "no stick, no drift";
    EXPECT_NEAR(Mathf::DeltaAngle(body.eulerAngles().y, 90), 0, 0.5f) << "keeps facing where it went";
}

TEST_F(LocomotionTest, TurnsAtItsTurnSpeed) {
    MakeGround();
    MakeCamera({30, 0, 0});
    ThirdPersonLocomotion& walker = MakeWalker({0, 0, 0});
    walker.turnSpeed = 180;
    Run(0.1f);
    Input::SetJoystick({1, 0});  // right: yaw 90, which takes half a second
    // A quarter second at 180 degrees a second is 45 degrees. One frame turns 3, so the tolerance
    // is half a frame.
    Run(0.25f);
    EXPECT_NEAR(walker.transform().eulerAngles().y, 45, 1.5f);
    // Now 0.75 s in all, enough for 135 degrees, so the turn must stop at 90 and not run past it.
    Run(0.5f);
    EXPECT_NEAR(walker.transform().eulerAngles().y, 90, 0.5f);
}

TEST_F(LocomotionTest, GravityBringsItDownToTheGround) {
    MakeGround();
    // There is no camera in this test, so falling must not depend on one.
    ThirdPersonLocomotion& walker = MakeWalker({0, 3, 0});
    Run(0.25f);
    EXPECT_LT(walker.transform().position().y, 3) << "falling";
    EXPECT_LT(walker.verticalSpeed(), -2);
    Run(1.5f);
    EXPECT_NEAR(walker.transform().position().y, 0, 0.05f);
    EXPECT_TRUE(walker.GetComponent<CharacterController>()->isGrounded());
}

TEST_F(LocomotionTest, DisabledLocomotionOrControllerDoesNotMove) {
    MakeGround();
    MakeCamera({30, 0, 0});
    ThirdPersonLocomotion& walker = MakeWalker({0, 0, 0});
    Run(0.1f);
    // The stick stays forward to the end, so only the enabled flags decide whether the walker
    // moves.
    Input::SetJoystick({0, 1});
    walker.SetEnabled(false);
    walker.moveSpeed = 20;  // the player's speed is still set while it is off
    Run(0.5f);
    EXPECT_NEAR(walker.transform().position().z, 0, 1e-3f);
    walker.SetEnabled(true);
    // Locomotion is on again, but without its controller it must not move the object some other
    // way.
    walker.GetComponent<CharacterController>()->SetEnabled(false);
    Run(0.5f);
    EXPECT_NEAR(walker.transform().position().z, 0, 1e-3f);
    walker.GetComponent<CharacterController>()->SetEnabled(true);
    Run(0.5f);
    // Half a second at 20 is 10 units, counted from z = 0, so no motion may have been saved up
    // during the two pauses.
    EXPECT_NEAR(walker.transform().position().z, 10, 0.5f) << "moves at the speed set while off";
}

}  // namespace
}  // namespace mega
