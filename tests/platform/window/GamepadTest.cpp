// Game controllers plugged in and out while the game runs, and mappings from SDL's community
// database format. SDL's virtual joysticks stand in for real pads.
#include "platform/window/Gamepad.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScratchDir.hpp"

namespace mega {
namespace {

class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) GTEST_SKIP() << "no joystick support: " << SDL_GetError();
    }
    void TearDown() override {
        if (virtual_ >= 0) SDL_JoystickDetachVirtual(virtual_);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    void PlugIn() {
        virtual_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                             SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(virtual_, 0) << SDL_GetError();
    }
    void PullOut() {
        SDL_JoystickDetachVirtual(virtual_);
        virtual_ = -1;
    }
    // What the windowed loop does each frame: the window's events, then the pad's own update.
    void Frame(Gamepad& pad) {
        std::vector<WindowEvent> events;
        window.Poll(events);
        for (const auto& e : events) pad.Handle(e);
        pad.Update();
    }
    void PushLeftStick(Sint16 x) {
        SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(virtual_));
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, x);
    }

    Window window;  // never opened: it only turns SDL's events into ours
    int virtual_ = -1;
};

TEST_F(GamepadTest, APadPluggedInDuringPlaySteersAndPullingItOutLetsGo) {
    Gamepad pad;
    ASSERT_TRUE(pad.Open());
    Frame(pad);
    EXPECT_FALSE(pad.attached());

    PlugIn();
    Frame(pad);
    ASSERT_TRUE(pad.attached());
    PushLeftStick(32767);
    Frame(pad);
    EXPECT_NEAR(pad.LeftStick().x, 1.f, 1e-3f);

    PullOut();
    Frame(pad);
    EXPECT_FALSE(pad.attached());
    EXPECT_EQ(pad.LeftStick().x, 0.f);

    PlugIn();  // and back again
    Frame(pad);
    EXPECT_TRUE(pad.attached());
}

TEST_F(GamepadTest, APadAlreadyPluggedInIsOpenedAtStart) {
    PlugIn();
    Gamepad pad;
    ASSERT_TRUE(pad.Open());
    EXPECT_TRUE(pad.attached());
    EXPECT_FALSE(pad.name().empty());
}

TEST_F(GamepadTest, MappingFilesInTheCommunityFormatAreRead) {
    test::ScratchDir dir;
    const char* guid = "030000005e0400008e02000042420000";  // a pad SDL has no mapping for
    // SDL takes only the lines of its own platform from a file.
    test::WriteBytes(dir.Path() / "gamecontrollerdb.txt",
                     std::string("# one pad\n") + guid + ",Megastomp Test Pad,a:b0,b:b1,start:b7,leftx:a0,lefty:a1,platform:Linux,\n");
    EXPECT_EQ(Gamepad::AddMappings(dir / "missing.txt"), -1);

    Gamepad pad;
    ASSERT_TRUE(pad.Open({dir / "missing.txt", dir / "gamecontrollerdb.txt"}));
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Megastomp Test Pad"), std::string::npos);
    SDL_free(mapping);
}

}  // namespace
}  // namespace mega
