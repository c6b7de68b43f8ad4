#pragma once
// Where the world-space canvases (name tags, floating numbers, hp bars) land on screen, and the
// rules that keep them readable: a canvas never grows past a share of the view however near the
// camera is, a tag is slid back inside the window's edges, numbers popping up at one place are
// stacked instead of piled, and none of it shows while a full-screen panel is up. No GL here.
#include <optional>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mega {

class Camera;
class Canvas;
class Scene;

// One canvas on screen: window pixels, origin top left, y down.
struct WorldCanvasPlacement {
    Vector2 origin;              // where the canvas origin projects
    float pixelsPerUnit = 1;     // canvas units to pixels, after fitting
    Vector2 offset;              // slide after scaling (edges, stacking)
    Rect canvasRect;             // the root rectangle, canvas units (y up, around the pivot)

    // A rectangle of the canvas (canvas units, y up) on screen.
    Rect Place(Rect rectInCanvas) const;
    Rect Bounds() const { return Place(canvasRect); }
};

class WorldCanvasLayout {
public:
    // Margin kept from the window's edges by canvases that stay on screen, in pixels per unit
    // of RectTransform::CanvasScale.
    static constexpr float kEdgeMargin = 12.f;

    // The canvas with root rectangle `canvasRect` whose origin is `origin` in the world and whose
    // units are `unitScale` world units; nothing when the origin is behind the camera.
    static std::optional<WorldCanvasPlacement> Place(const Camera& camera, const Canvas& canvas, Vector3 origin,
                                                     float unitScale, Rect canvasRect, Vector2 screenSize);
    // The fitting rules alone, for a canvas placed at `origin` with `pixelsPerUnit`;
    // `originInView` says whether the origin is inside the view.
    static WorldCanvasPlacement Fit(WorldCanvasPlacement raw, const Canvas& canvas, bool originInView,
                                    Vector2 screenSize);
    // Slides each placement down below any earlier-placed one it overlaps, the higher ones on
    // screen placed first (older numbers have risen further), so none covers another.
    static void Declutter(std::vector<WorldCanvasPlacement*>& placements);
    // Whether a shown full-screen panel hides the world's overlays this frame.
    static bool WorldOverlaysHidden(const Scene& scene);
};

}  // namespace mega
