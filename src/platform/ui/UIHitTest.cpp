/*
 * Flattens the visible screen-space canvases into one draw-ordered list and answers point queries
 * by walking it backwards. DrawList sorts the root canvases and Collect appends the tree below
 * each; TopmostAt settles which element catches the point, and the button, field and click queries
 * start from its answer. Nothing is cached, so each query rebuilds the list from the scene.
 */
#include "platform/ui/UIHitTest.hpp"

#include <algorithm>

#include "platform/core/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"

namespace mega {

namespace {

template <class T>
bool HasEnabled(const GameObject& o, bool (*takesClicks)(const T&)) {
    for (T* c : o.GetComponents<T>())
        if (c->enabled() && takesClicks(*c)) return true;
    return false;
}

bool CatchesClicks(const GameObject& o) {
    return HasEnabled<Image>(o, [](const Image& i) { return i.raycastTarget; }) ||
           HasEnabled<Text>(o, [](const Text& t) { return t.raycastTarget; }) ||
           HasEnabled<Button>(o, [](const Button&) { return true; }) ||
           HasEnabled<InputField>(o, [](const InputField&) { return true; });
}

void Collect(GameObject& o, Canvas& root, Vector2 screenSize, std::vector<UIElement>& out) {
    if (!o.activeInHierarchy()) return;
    // A disabled nested canvas hides its whole subtree. The root is exempt because DrawList has
    // already checked it.
    if (auto* nested = o.GetComponent<Canvas>(); nested && nested != &root && !nested->enabled()) return;
    // An object without a RectTransform gets no entry, but its children are still visited; the
    // root canvas object then counts as covering the whole screen.
    if (auto* rt = o.GetComponent<RectTransform>()) out.push_back({&o, &root, rt->ScreenRect(screenSize)});
    else if (&o == root.gameObjectPtr()) out.push_back({&o, &root, {0, 0, screenSize.x, screenSize.y}});
    for (auto& child : o.children()) Collect(*child, root, screenSize, out);
}

}  // namespace

std::vector<UIElement> UIHitTest::DrawList(const Scene& scene, Vector2 screenSize) {
    std::vector<Canvas*> roots;
    // Nested canvases are left out here because Collect reaches them through their root; listing
    // them too would draw them twice.
    for (Canvas* c : scene.FindObjectsOfType<Canvas>())
        if (!c->worldSpace && Canvas::Root(c->gameObject()) == c && c->IsVisible()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UIElement> out;
    for (Canvas* c : roots) Collect(c->gameObject(), *c, screenSize, out);
    return out;
}

GameObject* UIHitTest::TopmostAt(const Scene& scene, Vector2 point, Vector2 screenSize) {
    auto list = DrawList(scene, screenSize);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->screenRect.Contains(point) && CatchesClicks(*it->object)) return it->object;
    return nullptr;
}

Button* UIHitTest::ButtonAt(const Scene& scene, Vector2 point, Vector2 screenSize) {
    // The hit is settled before the search for a button, so a raycast-target image lying over a
    // button blocks it.
    GameObject* top = TopmostAt(scene, point, screenSize);
    Button* button = top ? top->GetComponentInParent<Button>() : nullptr;
    return button && button->IsClickable() ? button : nullptr;
}

InputField* UIHitTest::InputFieldAt(const Scene& scene, Vector2 point, Vector2 screenSize) {
    GameObject* top = TopmostAt(scene, point, screenSize);
    InputField* field = top ? top->GetComponentInParent<InputField>() : nullptr;
    return field && field->IsEditable() ? field : nullptr;
}

bool UIHitTest::ClickAt(const Scene& scene, Vector2 point, Vector2 screenSize) {
    Button* button = ButtonAt(scene, point, screenSize);
    return button && button->Click();
}

}  // namespace mega
