#pragma once
// Which UI element is under a window point. Screen-space canvases only; points and rectangles in
// window pixels (origin top left, y down). Draw order, which is also the click order reversed:
// canvases by sortingOrder (ties in scene order), inside a canvas parents before children and
// siblings in order. The topmost element that takes clicks (a raycast-target image or label, a
// button, an input field) catches the point; the button or field at or above it gets the click.
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mega {

class Scene;
class GameObject;
class Canvas;
class Button;
class InputField;

struct UIElement {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;  // the root canvas it belongs to
    Rect screenRect;           // window pixels, y down
};

class UIHitTest {
public:
    // Every visible element with a RectTransform under a visible screen-space canvas (the
    // canvas objects themselves included), in draw order.
    static std::vector<UIElement> DrawList(const Scene& scene, Vector2 screenSize);
    // The topmost element catching `point`; null when the point hits nothing.
    static GameObject* TopmostAt(const Scene& scene, Vector2 point, Vector2 screenSize);
    // The clickable button that a press at `point` reaches; null when none (a disabled button
    // on top swallows the press).
    static Button* ButtonAt(const Scene& scene, Vector2 point, Vector2 screenSize);
    // The editable input field that a press at `point` reaches; null when none.
    static InputField* InputFieldAt(const Scene& scene, Vector2 point, Vector2 screenSize);
    // Presses the button under `point`; returns whether a click was raised.
    static bool ClickAt(const Scene& scene, Vector2 point, Vector2 screenSize);
};

}  // namespace mega
