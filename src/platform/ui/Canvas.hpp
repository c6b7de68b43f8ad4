#pragma once
// The root of a group of UI controls. Enabled means visible: disabling the canvas hides every
// control below it and makes its buttons unclickable, which is how panels show and hide.
// A screen-space canvas covers the window; a world-space one (name tags, floating indicators)
// is a flat rectangle placed in the world by its transform, always facing the camera.
#include "platform/core/Component.hpp"

namespace mega {

class Canvas : public Component {
public:
    bool worldSpace = false;
    int sortingOrder = 0;  // higher draws on top and takes clicks first

    // Screen space: a full-screen panel. While it shows, the world's overlays (world-space
    // canvases, off-screen arrows) are not drawn, so nothing of the street shows over it.
    bool coversWorld = false;
    // World space: the canvas never grows past this share of the view's shorter side, in width
    // or in height, however near the camera comes (0: no limit).
    float maxViewFraction = 0;
    // World space: slid back inside the window's edges while its origin is in view.
    bool keepOnScreen = false;
    // World space: stacked below an earlier one it would overlap, instead of piling onto it.
    bool declutter = false;

    // Enabled and on an active object, and no enclosing canvas is disabled.
    bool IsVisible() const;
    // The nearest canvas at or above `object`; null when none.
    static Canvas* Enclosing(const GameObject& object);
    // The canvas highest up the chain: the one whose rectangle is the root of the layout.
    static Canvas* Root(const GameObject& object);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
