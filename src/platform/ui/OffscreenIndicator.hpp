#pragma once
// A marker on an object that the off-screen indicator overlay points at while the object is out
// of view: an arrow at the window's edge in the marker's colour.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mega {

// Where the overlay draws one arrow, in window pixels (origin top left, y down).
struct IndicatorPlacement {
    Vector2 position;   // arrow centre, inside the window margin
    Vector2 direction;  // unit vector from the window centre towards the object, y down
};

class OffscreenIndicator : public Component {
public:
    Color color = Color::white();
    bool visible = true;

    // The arrow for an object at `viewport` (Camera::WorldToViewportPoint: x, y in 0..1 across
    // the view with y up, z = depth). Nothing while the object is on screen. Behind the camera
    // the direction is mirrored, so the arrow still points the way to turn.
    static bool Place(Vector3 viewport, Vector2 screenSize, float marginPixels, IndicatorPlacement& out);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
