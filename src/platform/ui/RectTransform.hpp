#pragma once
// Layout of a UI element inside its parent's rectangle, the usual anchor/pivot model.
//
// Units and axes: a screen-space canvas is laid out in reference units of a 1080 x 1920 portrait
// screen, origin at the bottom left, y up. A window of another shape keeps the reference size
// visible and grows the canvas along the longer side (scale = min(w / 1080, h / 1920)), so
// stretched elements reach the window's edges and fixed-size ones keep their proportions.
// The object's Transform localScale scales the element and its children about its pivot (the
// button pulse uses it). A world-space canvas is laid out in its own local units around its pivot.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mega {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y = the minimum corner
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included on the minimum side only, so neighbours never share a point.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    constexpr bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
public:
    static constexpr Vector2 kReferenceResolution{1080, 1920};

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;           // pivot offset from the anchors' reference point
    Vector2 sizeDelta{100, 100};        // size added to the span between the anchors

    // This element's rectangle inside `parentRect`, in the parent's units, scale not applied.
    Rect ComputeRect(Rect parentRect) const;
    // The point the pivot lands on inside `parentRect`.
    Vector2 PivotPoint(Rect parentRect) const;

    // The canvas rectangle of a screen-space canvas for a window of `screenSize` pixels, in
    // reference units, and the pixels per reference unit.
    static Rect CanvasRect(Vector2 screenSize);
    static float CanvasScale(Vector2 screenSize);
    // This element in window pixels (origin top left, y down), every ancestor's layout and scale
    // applied; the root canvas fills the window.
    Rect ScreenRect(Vector2 screenSize) const;
    // This element in its root canvas's units (y up), ancestors' layout and scale applied.
    Rect RectInCanvas(Rect rootRect) const;

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
