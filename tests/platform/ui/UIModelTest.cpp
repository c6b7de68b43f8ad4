// The retained UI model: layout rectangles, click rules, hit testing and the text input field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIHitTest.hpp"

namespace mega {
namespace {

// Each test builds a small scene in code, sets public fields on the UI components and checks the
// rectangles, clicks or text that come back. Layout values are in canvas units with y running up,
// while window positions and screen rectangles have y running down. The button and hit-test
// fixtures build their object trees in member initializers, so declaration order matters there.
// The input field fixture records notifications, which lets a test tell a silent change from an
// announced one. At this portrait size one canvas unit is one pixel, so expected numbers can be
// read directly as pixels.
constexpr Vector2 kPortrait{1080, 1920};

// Adds the RectTransform itself, so it is called on objects that do not have one yet. Anchors are
// fractions of the parent, and size is added to the span between them: equal anchors give a fixed
// size, while {0, 0} to {1, 1} with size zero fills the parent.
RectTransform& Place(GameObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size,
                     Vector2 pivot = {0.5f, 0.5f}) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    rt.pivot = pivot;
    return rt;
}

// The size is the anchor span plus sizeDelta, and the pivot point of the result sits at the anchor
// plus the offset. In the top-left case the anchor is (0, 2000), the offset moves it to (10,
// 1980), and a pivot on the top edge puts the bottom edge at 1980 - 50 = 1930.
TEST(RectTransformTest, ComputeRectFollowsAnchorsPivotAndSize) {
    Scene scene;
    auto& rt = scene.CreateGameObject("e").AddComponent<RectTransform>();
    const Rect parent{0, 0, 1000, 2000};
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        Rect expected;
    } cases[] = {
        // Centred fixed size.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {400, 950, 200, 100}},
        // Top-left corner, pivot at its own top-left, pushed in by (10, -20).
        {{0, 1}, {0, 1}, {0, 1}, {10, -20}, {300, 50}, {10, 1930, 300, 50}},
        // Stretched over the whole parent with a 20-unit margin.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 960, 1960}},
        // Bottom strip stretched horizontally.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 120}, {0, 30, 1000, 120}},
    };
    // One RectTransform serves every case, so all five inputs are overwritten each time and
    // nothing carries over from the case before.
    for (const Case& c : cases) {
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.pos;
        rt.sizeDelta = c.size;
        EXPECT_EQ(rt.ComputeRect(parent), c.expected);
    }
}

TEST(RectTransformTest, ScreenRectFlipsYAndKeepsTheReferenceVisibleInWiderWindows) {
    Scene scene;
    auto& root = scene.CreateGameObject("canvas");
    root.AddComponent<Canvas>();
    auto& panel = scene.CreateGameObject("panel", &root);
    // 100 x 100 at the canvas's top-left corner.
    auto& rt = Place(panel, {0, 1}, {0, 1}, {0, 0}, {100, 100}, {0, 1});

    EXPECT_EQ(rt.ScreenRect(kPortrait), (Rect{0, 0, 100, 100}));
    // Half-size portrait window: everything halves.
    EXPECT_EQ(rt.ScreenRect({540, 960}), (Rect{0, 0, 50, 50}));
    // A landscape window 1920 x 1080: scale = 1080 / 1920; the canvas widens, the top-left stays.
    Rect wide = rt.ScreenRect({1920, 1080});
    // The scale is 0.5625, so the 100-unit panel is 56.25 pixels wide. The full 1920 units of
    // height still fit into 1080 pixels, and the spare width becomes extra canvas at the sides.
    EXPECT_FLOAT_EQ(wide.width, 100 * 1080.f / 1920.f);
    EXPECT_FLOAT_EQ(wide.x, 0);
    EXPECT_FLOAT_EQ(wide.y, 0);
}

TEST(RectTransformTest, LocalScaleScalesTheElementAndItsChildrenAboutThePivot) {
    Scene scene;
    auto& root = scene.CreateGameObject("canvas");
    root.AddComponent<Canvas>();
    auto& button = scene.CreateGameObject("button", &root);
    Place(button, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    auto& label = scene.CreateGameObject("label", &button);
    auto& labelRt = Place(label, {0, 0}, {1, 1}, {0, 0}, {0, 0});

    // The label has no scale of its own but stretches over the button, so it must come out at 200
    // * 1.5 = 300 by 100 * 2 = 200. Scaling about the centred pivot leaves the middle at (540,
    // 960).
    button.transform().SetLocalScale({1.5f, 2, 1});
    Rect r = labelRt.RectInCanvas(RectTransform::CanvasRect(kPortrait));
    EXPECT_FLOAT_EQ(r.width, 300);
    EXPECT_FLOAT_EQ(r.height, 200);
    EXPECT_FLOAT_EQ(r.center().x, 540);
    EXPECT_FLOAT_EQ(r.center().y, 960);
}

// Puts a plain group between the canvas and the button, so a test can switch off the button, its
// parent or its canvas separately. The click counter shows whether the event was really raised,
// apart from what Click() returns.
class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() {
        canvasObject.AddComponent<Canvas>();
        button.onClick.Subscribe([this] { ++clicks; });
    }
    // Must stay ahead of the references below: members are initialized in declaration order, and
    // each object is created from the scene and its parent.
    Scene scene;
    GameObject& canvasObject = scene.CreateGameObject("canvas");
    GameObject& group = scene.CreateGameObject("group", &canvasObject);
    GameObject& buttonObject = scene.CreateGameObject("button", &group);
    Button& button = buttonObject.AddComponent<Button>();
    int clicks = 0;
};

// Each block breaks one condition, checks the refusal and restores the condition before the next,
// so a refusal has a single cause. The count going from 1 to 2 across the whole test shows that
// the refused clicks raised nothing.
TEST_F(ButtonTest, ClickRaisesOnlyWhenThePressCouldHappen) {
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(clicks, 1);

    button.interactable = false;
    EXPECT_FALSE(button.Click());
    button.interactable = true;

    group.SetActive(false);  // an inactive parent makes the button inactive in the hierarchy
    EXPECT_FALSE(button.Click());
    group.SetActive(true);

    canvasObject.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_FALSE(button.IsClickable());
    EXPECT_FALSE(button.Click());
    canvasObject.GetComponent<Canvas>()->SetEnabled(true);

    button.SetEnabled(false);
    EXPECT_FALSE(button.Click());
    button.SetEnabled(true);

    EXPECT_TRUE(button.Click());
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ANestedCanvasIsHiddenWithTheCanvasAroundIt) {
    auto& nested = group.AddComponent<Canvas>();
    EXPECT_TRUE(button.IsClickable());
    canvasObject.GetComponent<Canvas>()->SetEnabled(false);
    // The inner canvas keeps its own enabled flag; visibility is a separate question that also
    // takes the outer canvas into account.
    EXPECT_TRUE(nested.enabled());
    EXPECT_FALSE(nested.IsVisible());
    EXPECT_FALSE(button.Click());
}

class HitTestTest : public ::testing::Test {
protected:
    // A full-screen background, and a 200 x 100 button with a label in the middle.
    HitTestTest() {
        back.AddComponent<Canvas>().sortingOrder = 0;
        Place(background, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        background.AddComponent<Image>();

        Place(playObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
        playObject.AddComponent<Image>();
        auto& label = scene.CreateGameObject("label", &playObject);
        Place(label, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        // Makes the label a target in its own right, so it lies on top of the button and a press
        // has to find its way from the label up to the Button on the parent.
        label.AddComponent<Text>().raycastTarget = true;
    }
    Scene scene;
    GameObject& back = scene.CreateGameObject("menu");
    GameObject& background = scene.CreateGameObject("background", &back);  // drawn first, under the button
    GameObject& playObject = scene.CreateGameObject("play", &back);
    Button& play = playObject.AddComponent<Button>();
    // The exact middle of the window, so it is the same point whether y is counted from the top or
    // the bottom.
    const Vector2 centre{540, 960};
};

TEST_F(HitTestTest, APressReachesTheButtonThroughItsLabelAndOnlyInsideIt) {
    EXPECT_EQ(UIHitTest::ButtonAt(scene, centre, kPortrait), &play);
    // The button covers x 440 to 640 and y 910 to 1010, so this point is one pixel inside the
    // corner and the next one is one pixel past the right edge.
    EXPECT_EQ(UIHitTest::ButtonAt(scene, {540 + 99, 960 + 49}, kPortrait), &play);
    EXPECT_EQ(UIHitTest::ButtonAt(scene, {540 + 101, 960}, kPortrait), nullptr);
    EXPECT_EQ(UIHitTest::ButtonAt(scene, {10, 10}, kPortrait), nullptr) << "the background takes it";

    int clicks = 0;
    play.onClick.Subscribe([&] { ++clicks; });
    EXPECT_TRUE(UIHitTest::ClickAt(scene, centre, kPortrait));
    // In a window of another size the button is still under the same share of the window.
    EXPECT_TRUE(UIHitTest::ClickAt(scene, {centre.x / 2, centre.y / 2}, {540, 960}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(HitTestTest, HigherCanvasesCoverLowerOnesAndHiddenOnesTakeNothing) {
    auto& cover = scene.CreateGameObject("cover");
    auto& coverCanvas = cover.AddComponent<Canvas>();
    coverCanvas.sortingOrder = 5;
    auto& sheet = scene.CreateGameObject("sheet", &cover);
    Place(sheet, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    sheet.AddComponent<Image>();
    // The sheet has an Image but no Button on itself or its parent, so it takes the press and the
    // lower canvas is not searched for another answer.
    EXPECT_EQ(UIHitTest::ButtonAt(scene, centre, kPortrait), nullptr);

    coverCanvas.SetEnabled(false);
    EXPECT_EQ(UIHitTest::ButtonAt(scene, centre, kPortrait), &play);

    // A sheet that lets clicks through does not block either.
    coverCanvas.SetEnabled(true);
    sheet.GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(UIHitTest::ButtonAt(scene, centre, kPortrait), &play);
}

TEST_F(HitTestTest, ADisabledButtonSwallowsThePressAndWorldCanvasesAreIgnored) {
    play.interactable = false;
    EXPECT_EQ(UIHitTest::ButtonAt(scene, centre, kPortrait), nullptr);
    // The label is still the topmost hit, so the null above comes from the button being
    // non-interactable and not from the press missing it.
    EXPECT_EQ(UIHitTest::TopmostAt(scene, centre, kPortrait), playObject.FindChild("label"));

    auto& tag = scene.CreateGameObject("nameTag");
    tag.AddComponent<Canvas>().worldSpace = true;
    tag.AddComponent<RectTransform>();
    for (const UIElement& e : UIHitTest::DrawList(scene, kPortrait)) EXPECT_NE(e.object, &tag);
}

// Keeps every notified text in order, so tests can check how many notifications came and what each
// one carried. The field needs no canvas or layout for its text rules.
class InputFieldTest : public ::testing::Test {
protected:
    InputFieldTest() {
        field.onValueChanged.Subscribe([this](std::string text) { changes.push_back(text); });
    }
    Scene scene;
    InputField& field = scene.CreateGameObject("name").AddComponent<InputField>();
    std::vector<std::string> changes;
};

TEST_F(InputFieldTest, NotifiesOnlyWhenTheTextReallyChanges) {
    field.TypeCharacter("a");
    field.TypeCharacter("b");
    field.TypeCharacter("c");
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "abc"}));

    // Setting the text it already holds is no change, and the quiet setter changes the text
    // without a notification, so the record stays at three entries.
    field.SetText("abc");
    field.SetTextWithoutNotify("quiet");
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(field.text(), "quiet");

    // Backspace turns "quiet" into "quie" and the first Clear empties it. The second Clear and the
    // last Backspace find an empty field and add nothing to the record.
    field.Backspace();
    field.Clear();
    field.Clear();
    field.Backspace();
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "abc", "quie", ""}));
}

TEST_F(InputFieldTest, CharacterLimitCountsUtf8CharactersAndNeverSplitsOne) {
    field.characterLimit = 3;
    field.SetText("Zoë");  // ë is two bytes
    EXPECT_EQ(field.text(), "Zoë");
    field.TypeCharacter("x");
    EXPECT_EQ(field.text(), "Zoë") << "a full field takes nothing and notifies nothing";
    EXPECT_EQ(changes.size(), 1u);

    field.SetText("日本語テキスト");  // three bytes each
    EXPECT_EQ(field.text(), "日本語");
    // Removes the whole three-byte character, which leaves two characters and room for exactly one
    // more under the limit of 3.
    field.Backspace();
    EXPECT_EQ(field.text(), "日本");
    field.TypeCharacter("🦖x");  // four bytes, then one: only the first fits
    EXPECT_EQ(field.text(), "日本🦖");
    EXPECT_EQ(InputField::CharacterCount(field.text()), 3);

    field.characterLimit = 0;
    field.SetText(std::string(200, 'm'));
    EXPECT_EQ(field.text().size(), 200u) << "0 means unlimited";
}

TEST_F(InputFieldTest, TwentyCharacterNamesOfAnyScript) {
    field.characterLimit = 20;
    std::string cyrillic;
    for (int i = 0; i < 25; ++i) cyrillic += "Ж";
    field.SetText(cyrillic);
    EXPECT_EQ(InputField::CharacterCount(field.text()), 20);
    // Twenty-five two-byte letters are cut to twenty, so 40 bytes remain: the limit counts
    // characters, not bytes.
    EXPECT_EQ(field.text().size(), 40u);
    EXPECT_EQ(changes.back(), field.text()) << "the notification carries the cut text";
}

TEST_F(InputFieldTest, MalformedBytesBecomeReplacementCharactersWithinTheLimit) {
    field.characterLimit = 4;
    // Stray continuation bytes, a cut-off lead byte and an overlong slash: each one character.
    field.SetText("a\x80\x80\x80\x80\x80");
    EXPECT_EQ(field.text(), "a\uFFFD\uFFFD\uFFFD");
    // The four bad bytes become four replacement characters, which fills the limit and cuts off
    // the "b". The literals are kept apart because a hex escape would otherwise absorb the "b" as
    // another digit.
    field.SetText(std::string("\xE6\x97") + "\xC0\xAF" + "b");
    EXPECT_EQ(field.text(), "\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(InputField::CharacterCount(field.text()), 4);
}

// A name is printed and saved: control and escape characters never get in, printable ones all do.
TEST_F(InputFieldTest, ControlCharactersAreDroppedAndEveryPrintableOneKept) {
    // Dropping the escape character leaves "[31m" behind as ordinary text. The last two controls
    // take two bytes each in UTF-8, so they have to be recognized as characters and not byte by
    // byte.
    field.SetText("Re\x1b[31mx\tD\x7f\u0085\u009b!");
    EXPECT_EQ(field.text(), "Re[31mxD!");
    field.SetText("\u00a0Zoë\u200b 怪獣 🦖 ¿?");
    EXPECT_EQ(field.text(), "\u00a0Zoë\u200b 怪獣 🦖 ¿?");
}

// The limit never leaves half a character on screen: a base letter without its accent, a skin
// tone without its hand, a joiner pointing at nothing.
TEST_F(InputFieldTest, TheLimitCutsBeforeACharacterItWouldSplit) {
    // The limit counts code points, and the result may be shorter than it. "abe" plus an accent is
    // four code points: at 3 the cut would strip the accent, so the "e" goes too and "ab" is left,
    // while at 4 everything fits.
    struct Case {
        const char* text;
        int limit;
        const char* kept;
    };
    const Case cases[] = {
        {"abe\u0301", 3, "ab"},                         // e + combining acute
        {"abe\u0301", 4, "abe\u0301"},
        {"ok\U0001F44D\U0001F3FD", 3, "ok"},           // thumbs up + skin tone
        {"a\U0001F468\u200D\U0001F469", 2, "a"},      // man + ZWJ: the joiner would dangle
        {"a\U0001F468\u200D\U0001F469", 3, "a"},      // man + ZWJ + woman, cut inside
        {"a\u2764\uFE0F", 2, "a"},                     // heart + emoji selector
        {"plain", 3, "pla"},
    };
    for (const Case& c : cases) EXPECT_EQ(InputField::TruncateToCharacters(c.text, c.limit), c.kept) << c.text;
}

TEST(ImageTest, FillAmountIsClampedAndZeroOverZeroIsEmpty) {
    Scene scene;
    auto& image = scene.CreateGameObject("bar").AddComponent<Image>();
    // The last input is NaN, which compares false with every number, so an ordinary range check
    // can let it through. It follows 7, which leaves the bar at 1, so reading 0 also shows that
    // the old value was replaced.
    for (auto [in, out] : std::vector<std::pair<float, float>>{{0.3125f, 0.3125f}, {-1, 0}, {7, 1}, {0.f / 0.f, 0}}) {
        image.SetFillAmount(in);
        EXPECT_FLOAT_EQ(image.fillAmount(), out);
    }
}

}  // namespace
}  // namespace mega
