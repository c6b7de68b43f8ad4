#include "platform/ui/RectTransform.hpp"

#include <algorithm>
#include <vector>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Transform.hpp"
#include "platform/ui/Canvas.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(RectTransform);

namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// Maps a point of an element's layout space to its root canvas: p -> origin + p * scale.
struct Affine {
    Vector2 origin{0, 0};
    Vector2 scale{1, 1};
    Vector2 Apply(Vector2 p) const { return origin + Mul(p, scale); }
};

}  // namespace

Vector2 RectTransform::PivotPoint(Rect parentRect) const {
    Vector2 lo = parentRect.min() + Mul(parentRect.size(), anchorMin);
    Vector2 hi = parentRect.min() + Mul(parentRect.size(), anchorMax);
    return lo + Mul(hi - lo, pivot) + anchoredPosition;
}

Rect RectTransform::ComputeRect(Rect parentRect) const {
    Vector2 span = Mul(parentRect.size(), anchorMax - anchorMin);
    Vector2 size = span + sizeDelta;
    Vector2 min = PivotPoint(parentRect) - Mul(size, pivot);
    return {min.x, min.y, size.x, size.y};
}

float RectTransform::CanvasScale(Vector2 screenSize) {
    float s = std::min(screenSize.x / kReferenceResolution.x, screenSize.y / kReferenceResolution.y);
    return s > 0 ? s : 1.f;
}

Rect RectTransform::CanvasRect(Vector2 screenSize) {
    float s = CanvasScale(screenSize);
    return {0, 0, screenSize.x / s, screenSize.y / s};
}

Rect RectTransform::RectInCanvas(Rect rootRect) const {
    // The chain from the root canvas down to this element.
    std::vector<const GameObject*> chain;
    const Canvas* root = Canvas::Root(gameObject());
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        chain.push_back(o);
        if (root && o == root->gameObjectPtr()) break;
    }
    std::reverse(chain.begin(), chain.end());

    Rect layout = rootRect;  // the current element's rectangle in its own layout space
    Affine toCanvas;
    for (size_t i = 0; i < chain.size(); ++i) {
        const GameObject* o = chain[i];
        auto* rt = o->GetComponent<RectTransform>();
        // The root canvas fills the root rectangle; objects without a layout pass their parent's on.
        if (i > 0 && rt) layout = rt->ComputeRect(layout);
        // The root canvas's own transform places it (world space) or is ignored (screen space).
        if (i == 0) continue;
        Vector3 s = o->transform().localScale();
        if (s.x != 1 || s.y != 1) {
            Vector2 p = rt ? layout.min() + Mul(layout.size(), rt->pivot) : layout.center();
            Vector2 scale{s.x, s.y};
            // Scaling about p in layout space, then the parent mapping.
            Affine local{p - Mul(p, scale), scale};
            toCanvas = {toCanvas.Apply(local.origin), Mul(toCanvas.scale, scale)};
        }
    }
    Vector2 a = toCanvas.Apply(layout.min());
    Vector2 b = toCanvas.Apply({layout.xMax(), layout.yMax()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect RectTransform::ScreenRect(Vector2 screenSize) const {
    float s = CanvasScale(screenSize);
    Rect r = RectInCanvas(CanvasRect(screenSize));
    // Canvas y runs up from the bottom; window y runs down from the top.
    return {r.x * s, screenSize.y - r.yMax() * s, r.width * s, r.height * s};
}

void RectTransform::Reflect(FieldBinder& f) {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
}

}  // namespace mega
