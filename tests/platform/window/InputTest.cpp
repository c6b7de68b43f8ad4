// The movement joystick: device slots combined into one stick, device mappings and the
// on-screen stick's geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ui/TouchJoystick.hpp"
#include "platform/window/Input.hpp"

namespace mega {
namespace {

constexpr float kEps = 1e-5f;

void ExpectStick(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
}

// The device slots are static and outlive a test, so they are cleared on both sides of it; a stick
// left pushed would otherwise add to the next test's sum.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, SlotsAddUpAndTheSumIsLimited) {
    const float d = std::sqrt(0.5f);
    struct Case {
        const char* what;
        Vector2 keyboard, gamepad, touch;
        Vector2 expected;
    };
    const Case cases[] = {
        {"one device", {0, 1}, {}, {}, {0, 1}},
        {"two devices along one axis stay at full", {0, 1}, {0, 0.5f}, {}, {0, 1}},
        {"opposite devices cancel", {1, 0}, {-1, 0}, {}, {0, 0}},
        {"a diagonal sum is cut to length 1", {1, 0}, {}, {0, 1}, {d, d}},
        {"a slot beyond range is clamped first", {5, 0}, {}, {}, {1, 0}},
        {"NaN reads as zero", {NAN, 0.5f}, {}, {}, {0, 0.5f}},
    };
    // All three slots are written in each round, so the empty ones wipe what the case before left.
    // The sum is cut by length: {0, 1} + {0, 0.5} = {0, 1.5} becomes {0, 1}, and {1, 0} + {0, 1}
    // becomes {0.707, 0.707}.
    for (const Case& c : cases) {
        Input::SetJoystick(InputSource::Keyboard, c.keyboard);
        Input::SetJoystick(InputSource::Gamepad, c.gamepad);
        Input::SetJoystick(InputSource::TouchStick, c.touch);
        ExpectStick(Input::Joystick(), c.expected, c.what);
        EXPECT_LE(Input::Joystick().Magnitude(), 1 + kEps) << c.what;
    }
}

TEST_F(InputTest, ReleasingOneDeviceLeavesTheOthersAndResetClearsAll) {
    // The two slots add up to a stick of length 0.5, under the limit, so the sum can be compared
    // without any cut.
    Input::SetJoystick(InputSource::Autoplay, {0.3f, 0});
    Input::SetJoystick({0, 0.4f});  // the direct slot that scripts and tests use
    ExpectStick(Input::joystick(), {0.3f, 0.4f}, "both");
    Input::SetJoystick(InputSource::Autoplay, {});
    ExpectStick(Input::Joystick(), {0, 0.4f}, "autoplay let go");
    ExpectStick(Input::Joystick(InputSource::Direct), {0, 0.4f}, "its slot");
    Input::Reset();
    ExpectStick(Input::Joystick(), {}, "reset");
    ExpectStick(Input::Joystick(InputSource::Direct), {}, "reset slot");
}

TEST_F(InputTest, KeysGiveUnitDirections) {
    const float d = std::sqrt(0.5f);
    // The arguments are forward, back, left, right.
    ExpectStick(Input::FromKeys(true, false, false, false), {0, 1}, "forward");
    ExpectStick(Input::FromKeys(false, true, true, false), {-d, -d}, "back left is not longer");
    ExpectStick(Input::FromKeys(true, true, false, true), {1, 0}, "opposite keys cancel");
    ExpectStick(Input::FromKeys(false, false, false, false), {}, "none");
}

TEST_F(InputTest, GamepadDeadZoneRescalesAndFlipsY) {
    ExpectStick(Input::FromGamepad(0.1f, -0.1f), {}, "inside the dead zone");
    ExpectStick(Input::FromGamepad(0, -1), {0, 1}, "pushed up is forward at full");
    // Full push gives 1 and 0.6 gives 0.5, which puts the edge of the dead zone at 0.2: (0.6 -
    // 0.2) / (1 - 0.2) = 0.5.
    ExpectStick(Input::FromGamepad(0.6f, 0), {0.5f, 0}, "halfway through the live travel");
    EXPECT_NEAR(Input::FromGamepad(1, 1).Magnitude(), 1, kEps) << "a corner is cut to 1";
}

class TouchJoystickTest : public ::testing::Test {
protected:
    // Portrait 1000 x 2000: the knob travels 110 px; presses below y = 900 start the stick.
    const Vector2 screen{1000, 2000};
    TouchJoystick stick;
};

TEST_F(TouchJoystickTest, PressOnlyInTheActiveArea) {
    // Screen y grows downwards, so 500 lies above the 900 px line and is refused.
    EXPECT_FALSE(stick.Press(1, {500, 500}, screen));
    EXPECT_FALSE(stick.IsHeld());
    EXPECT_FALSE(stick.Press(1, {-5, 1500}, screen)) << "off the window";
    EXPECT_TRUE(stick.Press(1, {500, 1500}, screen));
    EXPECT_FLOAT_EQ(stick.RadiusPixels(), 110);
    ExpectStick(stick.Value(), {}, "the knob starts centred");
}

TEST_F(TouchJoystickTest, DragGivesGameAxes) {
    struct Case {
        const char* what;
        Vector2 point;
        Vector2 expected;
    };
    // Values are the offset from the press point over the 110 px radius, with y flipped: 55 / 110
    // = 0.5, and 1390 is 110 px up, so full forward. The 0.5 comes out exact, so unlike the
    // gamepad's, this dead zone does not rescale the rest.
    const Case cases[] = {
        {"half right", {555, 1500}, {0.5f, 0}},
        {"up the screen is forward", {500, 1390}, {0, 1}},
        {"down is back", {500, 1555}, {0, -0.5f}},
        {"inside the dead zone", {505, 1500}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Lets go of the finger from the case before, so that each press sets a new centre.
        stick.Cancel();
        ASSERT_TRUE(stick.Press(1, {500, 1500}, screen));
        stick.Drag(1, c.point);
        ExpectStick(stick.Value(), c.expected, c.what);
    }
}

TEST_F(TouchJoystickTest, DraggingPastTheRimPullsTheCentreSoReversingIsInstant) {
    stick.Press(1, {500, 1500}, screen);
    // 330 px is three radii, so the centre follows to 830 - 110 = 720. The next drag, to 610, is
    // one radius left of that centre, though still right of the point first pressed.
    stick.Drag(1, {830, 1500});
    ExpectStick(stick.Value(), {1, 0}, "full right");
    ExpectStick(stick.Center(), {720, 1500}, "centre pulled to one radius behind the finger");
    stick.Drag(1, {610, 1500});
    ExpectStick(stick.Value(), {-1, 0}, "one radius back is already full left");
}

TEST_F(TouchJoystickTest, OneFingerSteersAndReleaseStops) {
    stick.Press(1, {500, 1500}, screen);
    EXPECT_FALSE(stick.Press(2, {200, 1800}, screen));
    stick.Drag(2, {200, 1000});
    ExpectStick(stick.Value(), {}, "the other finger does nothing");
    stick.Drag(1, {555, 1500});
    // Lifting the finger that was refused must not let go of the one that steers.
    stick.Release(2);
    EXPECT_TRUE(stick.IsHeld());
    stick.Release(1);
    EXPECT_FALSE(stick.IsHeld());
    ExpectStick(stick.Value(), {}, "released");
    EXPECT_TRUE(stick.Press(2, {200, 1800}, screen)) << "free for a new finger";
}

}  // namespace
}  // namespace mega
