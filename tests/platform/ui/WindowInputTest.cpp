// Window events into game input: button clicks, the floating joystick, typing, pause.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/WindowInput.hpp"
#include "platform/window/Input.hpp"

namespace mega {
namespace {

constexpr Vector2 kScreen{1080, 1920};  // one reference unit per pixel

struct InputFixture : ::testing::Test {
    Scene scene;
    WindowInput input;
    Button* play = nullptr;
    InputField* name = nullptr;
    int clicks = 0;

    void SetUp() override {
        Input::Reset();
        Time::SetTimeScale(1);
        GameObject& canvas = scene.CreateGameObject("Canvas");
        canvas.AddComponent<Canvas>();
        play = &AddControl<Button>(canvas, "Play", {540, 960});  // pixels 340..740 x 860..1060
        play->onClick.Subscribe([this] { ++clicks; }, this);
        name = &AddControl<InputField>(canvas, "Name", {540, 400});  // pixels y 1420..1620
    }
    void TearDown() override {
        Input::Reset();
        Time::SetTimeScale(1);
    }

    template <class T>
    T& AddControl(GameObject& canvas, const char* n, Vector2 canvasPos) {
        GameObject& o = scene.CreateGameObject(n, &canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.anchoredPosition = canvasPos;
        rt.sizeDelta = {400, 200};
        o.AddComponent<Image>();
        return o.AddComponent<T>();
    }

    void Send(WindowEvent::Type type, Vector2 p = {}, int pointer = 0) {
        WindowEvent e;
        e.type = type;
        e.position = p;
        e.pointer = pointer;
        input.Handle(e, &scene, kScreen);
    }
    void Press(Vector2 p, int pointer = 0) { Send(WindowEvent::Type::PointerDown, p, pointer); }
    void Move(Vector2 p, int pointer = 0) { Send(WindowEvent::Type::PointerMove, p, pointer); }
    void Release(Vector2 p, int pointer = 0) { Send(WindowEvent::Type::PointerUp, p, pointer); }
    void KeyEvent(Key k, bool down) {
        WindowEvent e;
        e.type = down ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
        e.key = k;
        input.Handle(e, &scene, kScreen);
    }
    void Type(const std::string& s) {
        WindowEvent e;
        e.type = WindowEvent::Type::Text;
        e.text = s;
        input.Handle(e, &scene, kScreen);
    }
};

TEST_F(InputFixture, AClickIsAPressAndAReleaseOverTheSameClickableButton) {
    Press({540, 960});
    EXPECT_EQ(input.pressedButton(), play);  // shown pressed while held
    EXPECT_EQ(clicks, 0);
    Release({600, 1000});
    EXPECT_EQ(clicks, 1);

    // Sliding off before letting go cancels the click.
    Press({540, 960});
    Move({540, 300});
    Release({540, 300});
    EXPECT_EQ(clicks, 1);

    // A non-interactable button takes the press (nothing under it steers) but never clicks.
    play->interactable = false;
    Press({540, 960});
    EXPECT_EQ(input.pressedButton(), nullptr);
    EXPECT_FALSE(input.joystick().IsHeld());
    Release({540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputFixture, ABarePressLowOnTheScreenSteersLikeAPhoneStick) {
    float radius = TouchJoystick::RadiusFor(kScreen, input.joystick().radiusFraction);
    Vector2 start{800, 1700};
    Press(start, 7);
    ASSERT_TRUE(input.joystick().IsHeld());
    struct Case {
        Vector2 drag;
        Vector2 expected;
    } cases[] = {
        {{radius, 0}, {1, 0}},    // right
        {{0, -radius}, {0, 1}},   // up the screen is forward
        {{0, 3 * radius}, {0, -1}},  // past the rim: full back, the centre follows the finger
    };
    for (const Case& c : cases) {
        Vector2 at = input.joystick().Center() + c.drag;
        Move(at, 7);
        Vector2 v = Input::Joystick(InputSource::TouchStick);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.drag.x << "," << c.drag.y;
    }
    Move({0, 0}, 3);  // another finger does not move it
    EXPECT_NEAR(Input::Joystick(InputSource::TouchStick).y, -1, 1e-4f);
    Release(start, 7);
    EXPECT_EQ(Input::Joystick(InputSource::TouchStick), (Vector2{0, 0}));

    // The upper part of the screen belongs to the view, not the stick.
    Press({800, 200}, 8);
    EXPECT_FALSE(input.joystick().IsHeld());
}

TEST_F(InputFixture, AFocusedFieldTakesTypingAndKeysStopSteeringUntilItLetsGo) {
    Press({540, 1500});
    ASSERT_EQ(input.focusedField(), name);
    EXPECT_TRUE(input.typing());
    Type("W");
    Type("é");
    KeyEvent(Key::W, true);  // typed as text above, never a step forward
    EXPECT_EQ(Input::Joystick(InputSource::Keyboard), (Vector2{0, 0}));
    KeyEvent(Key::Backspace, true);
    EXPECT_EQ(name->text(), "W");
    KeyEvent(Key::Return, true);
    EXPECT_FALSE(input.typing());
    EXPECT_FALSE(name->isFocused);
    KeyEvent(Key::D, true);
    KeyEvent(Key::W, true);
    Vector2 v = Input::Joystick(InputSource::Keyboard);
    EXPECT_NEAR(v.Magnitude(), 1, 1e-4f);  // a diagonal is no faster
    EXPECT_GT(v.x, 0);
    EXPECT_GT(v.y, 0);
}

TEST_F(InputFixture, EscapeAndLosingFocusPauseAndATapResumesWithoutClicking) {
    Time::SetTimeScale(0.5f);
    KeyEvent(Key::D, true);
    KeyEvent(Key::Escape, true);
    EXPECT_TRUE(input.paused());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(Input::Joystick(InputSource::Keyboard), (Vector2{0, 0}));  // nothing steers behind the overlay
    KeyEvent(Key::Escape, true);
    EXPECT_FALSE(input.paused());
    EXPECT_EQ(Time::timeScale(), 0.5f);

    Send(WindowEvent::Type::FocusLost);
    EXPECT_TRUE(input.paused());
    Press({540, 960});  // on Play, but it only resumes
    Release({540, 960});
    EXPECT_FALSE(input.paused());
    EXPECT_EQ(clicks, 0);
}

// An input script or a capture has nobody to resume it: focus changes leave it running and
// steering.
TEST_F(InputFixture, AnAutomatedRunIgnoresLosingTheFocus) {
    input.pauseOnFocusLoss = false;
    KeyEvent(Key::D, true);
    Send(WindowEvent::Type::FocusLost);
    EXPECT_FALSE(input.paused());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_GT(Input::Joystick(InputSource::Keyboard).x, 0);
    Send(WindowEvent::Type::FocusGained);
    EXPECT_FALSE(input.paused());
}

TEST_F(InputFixture, AppKeysToggleMuteSetTheVolumeAndAskForFullscreenOnce) {
    KeyEvent(Key::M, true);
    EXPECT_TRUE(input.muted());
    KeyEvent(Key::F11, true);
    EXPECT_TRUE(input.TakeFullscreenToggle());
    EXPECT_FALSE(input.TakeFullscreenToggle());
    KeyEvent(Key::M, true);
    EXPECT_FALSE(input.muted());
    // The master volume moves in tenths and stays within 0..1.
    EXPECT_FLOAT_EQ(input.volume(), 0.8f);
    for (int i = 0; i < 5; ++i) KeyEvent(Key::VolumeUp, true);
    EXPECT_FLOAT_EQ(input.volume(), 1.f);
    KeyEvent(Key::VolumeDown, true);
    EXPECT_FLOAT_EQ(input.volume(), 0.9f);
}

}  // namespace
}  // namespace mega
