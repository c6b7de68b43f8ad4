/*
 * Turns a world-space canvas into a scale and a position in window pixels. Place projects the
 * origin and derives the scale from its depth, then hands over to Fit, which shrinks first and
 * slides second. Declutter works afterwards on a whole set of placements and changes only their
 * offsets.
 */
#include "platform/ui/WorldCanvasLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.hpp"
#include "platform/core/Scene.hpp"
#include "platform/ui/Canvas.hpp"

namespace mega {

namespace {

// The comparisons are strict, so rectangles that merely touch do not overlap; Declutter relies on
// this when it moves one flush against another.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// How far [lo, hi] must move to lie within [0 + m, size - m]; a span wider than that keeps its
// low end on the margin.
float SlideInside(float lo, float hi, float size, float m) {
    // With size 100 and margin 10, [-5, 25] moves by 15 to [10, 40], and [80, 110] moves by -20 to
    // [60, 90].
    if (lo < m || hi - lo > size - 2 * m) return m - lo;
    if (hi > size - m) return size - m - hi;
    return 0;
}

}  // namespace

Rect WorldCanvasPlacement::Place(Rect rc) const {
    // The canvas's y points up and the screen's down, so the top edge comes from yMax: origin 300,
    // scale 2 and yMax 10 give a top of 280.
    return {origin.x + rc.x * pixelsPerUnit + offset.x, origin.y - rc.yMax() * pixelsPerUnit + offset.y,
            rc.width * pixelsPerUnit, rc.height * pixelsPerUnit};
}

std::optional<WorldCanvasPlacement> WorldCanvasLayout::Place(const Camera& camera, const Canvas& canvas,
                                                             Vector3 origin, float unitScale, Rect canvasRect,
                                                             Vector2 screen) {
    Vector3 vp = camera.WorldToViewportPoint(origin);
    // This also keeps the depth that is divided by below away from zero.
    if (vp.z <= camera.nearClipPlane) return std::nullopt;
    float tanHalf = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    WorldCanvasPlacement raw;
    raw.origin = {vp.x * screen.x, (1.f - vp.y) * screen.y};
    // At depth z the view is 2 * z * tanHalf world units high. With a 90 degree field, depth 10, a
    // 1000 pixel screen and unitScale 0.01, that is 0.5 pixels per canvas unit.
    raw.pixelsPerUnit = unitScale * screen.y / (2.f * vp.z * tanHalf);
    raw.canvasRect = canvasRect;
    bool inView = vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1;
    return Fit(raw, canvas, inView, screen);
}

WorldCanvasPlacement WorldCanvasLayout::Fit(WorldCanvasPlacement p, const Canvas& canvas, bool originInView,
                                            Vector2 screen) {
    if (canvas.maxViewFraction > 0) {
        Rect b = p.Bounds();
        float limit = canvas.maxViewFraction * std::min(screen.x, screen.y);
        float k = 1;
        if (b.width > limit) k = std::min(k, limit / b.width);
        if (b.height > limit) k = std::min(k, limit / b.height);
        p.pixelsPerUnit *= k;
    }
    // A canvas whose origin has left the view is not pulled back, so it goes off screen with its
    // owner. The bounds are taken again because the scale may have changed.
    if (canvas.keepOnScreen && originInView) {
        Rect b = p.Bounds();
        float m = kEdgeMargin * RectTransform::CanvasScale(screen);
        p.offset.x += SlideInside(b.x, b.xMax(), screen.x, m);
        p.offset.y += SlideInside(b.y, b.yMax(), screen.y, m);
    }
    return p;
}

void WorldCanvasLayout::Declutter(std::vector<WorldCanvasPlacement*>& placements) {
    // This reorders the caller's vector. Equal tops keep their given order, so the same input
    // stacks the same way.
    std::stable_sort(placements.begin(), placements.end(),
                     [](const WorldCanvasPlacement* a, const WorldCanvasPlacement* b) { return a->Bounds().y < b->Bounds().y; });
    std::vector<Rect> placed;
    placed.reserve(placements.size());
    for (WorldCanvasPlacement* p : placements) {
        // Each slide clears one rectangle; a few dozen numbers at most are up at once.
        for (size_t guard = 0; guard <= placed.size(); ++guard) {
            Rect b = p->Bounds();
            auto hit = std::find_if(placed.begin(), placed.end(), [&](const Rect& o) { return Overlap(b, o); });
            if (hit == placed.end()) break;
            // Three 20 pixel high tags all at y 100 end at 100, 120 and 140; the third needs two
            // slides. Moves only go down, so a cleared rectangle is not met again.
            p->offset.y += hit->yMax() - b.y;
        }
        placed.push_back(p->Bounds());
    }
}

bool WorldCanvasLayout::WorldOverlaysHidden(const Scene& scene) {
    for (const Canvas* c : scene.FindObjectsOfType<Canvas>())
        if (!c->worldSpace && c->coversWorld && c->IsVisible()) return true;
    return false;
}

}  // namespace mega
