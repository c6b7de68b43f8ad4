// The world's motion helpers: the invisible wall and its throw-back, sinking into the ground,
// the shake and the decorative rotation, checked by the poses they leave.
#include <cmath>

#include "characters/Dash.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/tween/TransformTweens.hpp"
#include "world/Destructible.hpp"
#include "world/InvisibleWall.hpp"
#include "world/Rotator.hpp"
#include "world/Shaker.hpp"
#include "world/ToUndergroundEffector.hpp"
#include "world/WorldTestScene.hpp"

namespace mega::test {
namespace {

// Puts motion components on plain objects, starts them, advances simulated time with Run and
// compares the transforms they leave behind. The wall tests go through a Destructible's damage
// event and look at the attacker's dash. The sinking and shaking tests stop once in the middle of
// a movement and once shortly after its end, so both the motion and its duration are pinned. The
// rotator tests step frame by frame to follow its timer. Where something is destroyed or given a
// zero delay, a frame has to pass before the result is checked.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class MotionHelpersTest : public WorldTest {
protected:
    // A rival facing +x, with a dash of its own if its template has none.
    Bot& RivalFacingX() {
        Bot& rival = Rival();
        // The throw-back is observed through the rival's dash, so the tests need one whatever the
        // template provides.
        if (rival.dash.IsNull()) rival.dash = RefTo(&scene.CreateGameObject("Dash").AddComponent<Dash>());
        // A yaw of 90 degrees turns forward from +z to +x, which is why the throw is expected
        // along (-1, 0, 0).
        rival.transform().SetRotation(Quaternion::Euler(0, 90, 0));
        return rival;
    }

    // All three components sit on one object, so both references name its own id. The Destructible
    // is returned because hits enter there and the wall only listens to it.
    Destructible& Wall() {
        Load(R"({"id": "wall", "name": "InvisibleWall", "components": [{"type": "Destructible"},
                {"type": "KnocksBackOnImpact"}, {"type": "InvisibleWall", "knocksBackOnImpact": {"ref": "wall"},
                 "destructible": {"ref": "wall"}}]})");
        return *scene.FindById("wall")->GetComponent<Destructible>();
    }

    Transform& Object(Vector3 position) {
        Transform& t = scene.CreateGameObject("Rock").transform();
        t.SetPosition(position);
        return t;
    }
};

TEST_F(MotionHelpersTest, InvisibleWallThrowsBackOnlyAMainHitAgainstTheAttackersFacing) {
    Destructible& wall = Wall();
    Bot& rival = RivalFacingX();
    Collision hit;

    // The tail strike has to come first: after a main hit the dash would already be running and
    // this check would say nothing.
    wall.ToDamage(rival, 5, hit, DamageType::Additional);
    EXPECT_FALSE(rival.dash->IsDash()) << "a tail strike does nothing";

    wall.ToDamage(rival, 5, hit, DamageType::Main);
    EXPECT_TRUE(rival.dash->IsDash());
    ExpectNear(rival.dash->moveDirection, {-1, 0, 0});
}

TEST_F(MotionHelpersTest, InvisibleWallLetsGoOfItsDestructibleWhenDestroyed) {
    Destructible& wall = Wall();
    // Without this count of one, the zero at the end could also mean that the wall had not
    // subscribed at all.
    ASSERT_EQ(wall.CharacterDamaged.SubscriberCount(), 1);
    // Only the wall component is destroyed. The Destructible on the same object lives on, so its
    // subscriber count can still be read.
    scene.Destroy(*scene.FindById("wall")->GetComponent<InvisibleWall>());
    Run(kFrame);
    EXPECT_EQ(wall.CharacterDamaged.SubscriberCount(), 0);
}

TEST_F(MotionHelpersTest, SinksToDepthTenInTwoSecondsKeepingItsGroundPosition) {
    Transform& rock = Object({3, 5, 4});
    ToUndergroundEffector& effector = rock.gameObject().AddComponent<ToUndergroundEffector>();
    effector.ToUnderground();
    // Half of the two seconds: the rock must be under way between 5 and -10. Bounds instead of an
    // exact height leave the easing curve free.
    Run(1);
    EXPECT_LT(rock.position().y, 5);
    EXPECT_GT(rock.position().y, -10);
    // 2.1 s in total, just past the end. x and z must still be 3 and 4 although the object was
    // also shaken on its way down.
    Run(1.1f);
    ExpectNear(rock.position(), {3, -10, 4});
}

TEST_F(MotionHelpersTest, ANewDelayRestartsTheWaitInFull) {
    Transform& rock = Object({0, 1, 0});
    ToUndergroundEffector& effector = rock.gameObject().AddComponent<ToUndergroundEffector>();
    effector.ToUnderground(27);
    Run(20);
    // Called at 20 s. If the first wait still counted, the rock would start sinking at 27 s, only
    // 7 s from here.
    effector.ToUnderground(27);
    Run(26.9f);
    EXPECT_TRUE(effector.isTimer);
    EXPECT_FLOAT_EQ(rock.position().y, 1) << "not 7 s after the second call";
    // 26.9 + 0.2 = 27.1 s after the second call, so the wait has just run out.
    Run(0.2f);
    EXPECT_FALSE(effector.isTimer);
    // Covers the two-second sink that starts when the timer ends, with a little to spare.
    Run(2.1f);
    EXPECT_NEAR(rock.position().y, -10, 1e-4f);
}

TEST_F(MotionHelpersTest, ZeroDelaySinksOnTheNextFrameAndADelayStopsASinkingWhereItIs) {
    Transform& rock = Object({0, 0, 0});
    ToUndergroundEffector& effector = rock.gameObject().AddComponent<ToUndergroundEffector>();
    effector.ToUnderground(0);
    Run(kFrame);
    EXPECT_FALSE(effector.isTimer);
    Run(1);
    const float halfway = rock.position().y;
    EXPECT_LT(halfway, -1);

    // The new delay must cancel the sink that is halfway down. The following 4 s stay below the
    // delay of 5, so the height has to remain frozen.
    effector.ToUnderground(5);
    Run(4);
    EXPECT_FLOAT_EQ(rock.position().y, halfway);
    EXPECT_FALSE(TweenEngine::Global().IsTweening(TweenTarget(rock))) << "the rotation shake stopped too";
}

TEST_F(MotionHelpersTest, ShakeEndsOnThePoseItStartedFrom) {
    Transform& camera = Object({0, 0, 0});
    // A pose away from the origin, so that a shake ending on zero position or identity rotation
    // would be noticed.
    camera.SetLocalPosition({1, 2, 3});
    camera.SetLocalRotation(Quaternion::Euler(10, 30, 0));
    Shaker& shaker = camera.gameObject().AddComponent<Shaker>();
    shaker.Shake(0.5f, 0.5f);
    Run(0.2f);
    EXPECT_GT(Vector3::Distance(camera.localPosition(), {1, 2, 3}), 1e-4f) << "it shakes";
    // 0.6 s in total, past the 0.5 s shake. The comparisons below are exact, so the starting pose
    // must come back without drift.
    Run(0.4f);
    EXPECT_EQ(camera.localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(camera.localRotation(), Quaternion::Euler(10, 30, 0));
}

TEST_F(MotionHelpersTest, AShakeOnTopOfAShakeRestoresTheDisplacedPose) {
    Transform& camera = Object({0, 0, 0});
    Shaker& shaker = camera.gameObject().AddComponent<Shaker>();
    shaker.Shake(1, 1);
    Run(0.3f);
    const Vector3 displaced = camera.localPosition();
    const Quaternion displacedRotation = camera.localRotation();
    // If the camera were still at the origin here, returning to the displaced pose and returning
    // to the first pose would look the same.
    ASSERT_GT(displaced.Magnitude(), 1e-4f);

    shaker.Shake(1, 1);
    // The second shake takes the current pose as its start, so the offset of the interrupted shake
    // becomes permanent.
    EXPECT_EQ(shaker.startPosition, displaced);
    Run(1.2f);
    ExpectNear(camera.localPosition(), displaced);
    EXPECT_LT(Quaternion::Angle(camera.localRotation(), displacedRotation), 0.05f);
}

TEST_F(MotionHelpersTest, DestroyedShakerStopsItsShake) {
    Transform& camera = Object({0, 0, 0});
    Shaker& shaker = camera.gameObject().AddComponent<Shaker>();
    shaker.Shake(1, 1);
    Run(0.1f);
    // The component goes while the camera stays, so its transform can still be asked for running
    // tweens.
    scene.Destroy(shaker);
    Run(kFrame);
    EXPECT_FALSE(TweenEngine::Global().IsTweening(TweenTarget(camera)));
}

struct AxisCase {
    const char* name;
    bool x, y, z;
    Vector3 probe;     // a vector the rotation moves
    Vector3 atStart;   // where the first step puts it: about 53 degrees about the axis
};

class RotatorAxisTest : public MotionHelpersTest, public ::testing::WithParamInterface<AxisCase> {};

// The expected angles fit 2 * atan(1 / timer): timer 2 gives 53.13 degrees, whose cosine and sine
// are 0.6 and 0.8, and timer 0 gives 180 degrees.
TEST_P(RotatorAxisTest, StartsAboutFiftyThreeDegreesAndPassesHalfATurn) {
    const AxisCase& c = GetParam();
    Transform& fan = Object({0, 0, 0});
    Rotator& rotator = fan.gameObject().AddComponent<Rotator>();
    rotator.x = c.x;
    rotator.y = c.y;
    rotator.z = c.z;
    Run(kFrame);
    ExpectNear(fan.rotation() * c.probe, c.atStart, 1e-3f);
    Run(100 * kFrame);  // timer at 0: half a turn
    // Half a turn negates a vector perpendicular to the axis. The wider tolerance allows for a
    // timer that is only near 0 after so many float steps.
    ExpectNear(fan.rotation() * c.probe, -c.probe, 0.03f);
}

// Each probe is perpendicular to its axis, since one lying along the axis would not move. For Y,
// (0, 0, 1) keeps 0.6 on z and gains 0.8 on x.
INSTANTIATE_TEST_SUITE_P(Axes, RotatorAxisTest,
                         ::testing::Values(AxisCase{"Y", false, true, false, {0, 0, 1}, {0.8f, 0, 0.6f}},
                                           AxisCase{"X", true, false, false, {0, 1, 0}, {0, 0.6f, 0.8f}},
                                           AxisCase{"Z", false, false, true, {1, 0, 0}, {0.6f, 0.8f, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MotionHelpersTest, RotatorTimerRunsFromTwoToMinusTwoThenStartsAgain) {
    for (float speed : {1.f, 2.f}) {
        Rotator& rotator = Object({0, 0, 0}).gameObject().AddComponent<Rotator>();
        rotator.y = true;
        rotator.speed = speed;
        // The timer travels 4 units at speed per second, so speed 2 halves the steps. Adding 0.5
        // rounds a quotient that falls just short of a whole number.
        const int expectedSteps = static_cast<int>(4.f / (kFrame * speed) + 0.5f);
        int steps = 0;
        float previous = rotator.timer;
        // The cap ends the loop if the timer stops restarting; the step count then fails instead
        // of the test hanging.
        while (steps < 1000) {
            Run(kFrame);
            ++steps;
            // The timer falls on every ordinary step, so a rise marks the restart, and previous
            // keeps the last value before it.
            if (rotator.timer > previous) break;
            previous = rotator.timer;
        }
        // Summed float steps can move the restart by one frame.
        EXPECT_NEAR(steps, expectedSteps, 1) << "speed " << speed;
        EXPECT_FLOAT_EQ(rotator.timer, 2);
        EXPECT_GT(previous, -2.f);
    }
}

TEST_F(MotionHelpersTest, RotatorWithoutAxesAtTimerZeroIsTheIdentity) {
    Transform& fan = Object({0, 0, 0});
    // A turned starting pose shows that the rotator overwrites the rotation rather than adding to
    // it.
    fan.SetRotation(Quaternion::Euler(0, 45, 0));
    Rotator& rotator = fan.gameObject().AddComponent<Rotator>();
    // With no axis chosen and the timer at 0 there is no direction to turn about; the result must
    // be a valid identity rather than NaN.
    rotator.timer = 0;
    Run(kFrame);
    EXPECT_EQ(fan.rotation(), Quaternion::identity());
}

TEST_F(MotionHelpersTest, StageDataSetsTheHelpersByTheirFieldNames) {
    Load(R"({"id": "fan", "name": "Fan", "components": [{"type": "Rotator", "speed": 0.5, "x": true, "z": true,
                                                          "timer": 1}]},
            {"id": "rock", "name": "Rock", "components": [{"type": "ToUndergroundEffector", "currentTimer": 3,
                                                           "isTimer": true}]},
            {"id": "camera", "name": "Camera", "components": [{"type": "Shaker", "startPosition": [1, 2, 3]}]})");
    const Rotator& fan = *scene.FindById("fan")->GetComponent<Rotator>();
    EXPECT_EQ(fan.speed, 0.5f);
    EXPECT_TRUE(fan.x);
    // y is left out of the stage data and must keep its default of false.
    EXPECT_FALSE(fan.y);
    EXPECT_TRUE(fan.z);
    EXPECT_EQ(fan.timer, 1);
    ToUndergroundEffector& rock = *scene.FindById("rock")->GetComponent<ToUndergroundEffector>();
    EXPECT_TRUE(rock.isTimer);
    // The countdown starts from the loaded fields without any ToUnderground call: 2.9 s is short
    // of the 3 s, and 3.1 s is past them.
    Run(2.9f);
    EXPECT_TRUE(rock.isTimer) << "a pending sink from the stage runs out like any other";
    Run(0.2f);
    EXPECT_FALSE(rock.isTimer);
    EXPECT_EQ(scene.FindById("camera")->GetComponent<Shaker>()->startPosition, Vector3(1, 2, 3));
}

}  // namespace
}  // namespace mega::test
