/*
 * Answers visibility and ancestry questions by walking up the parent links; with nested canvases,
 * the nearest one and the topmost one differ.
 */
#include "platform/ui/Canvas.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Canvas);

bool Canvas::IsVisible() const {
    if (!isActiveAndEnabled()) return false;
    // A canvas nested in a hidden one is hidden too.
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>(); c && !c->enabled()) return false;
    return true;
}

Canvas* Canvas::Enclosing(const GameObject& object) { return object.GetComponentInParent<Canvas>(); }

// The walk starts at the object itself and keeps overwriting the result, so the last canvas found,
// the topmost, wins; null when there is none.
Canvas* Canvas::Root(const GameObject& object) {
    Canvas* root = nullptr;
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::Reflect(FieldBinder& f) {
    f("worldSpace", worldSpace);
    f("sortingOrder", sortingOrder);
    f("coversWorld", coversWorld);
    f("maxViewFraction", maxViewFraction);
    f("keepOnScreen", keepOnScreen);
    f("declutter", declutter);
}

}  // namespace mega
