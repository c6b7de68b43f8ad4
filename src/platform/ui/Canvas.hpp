#pragma once
// The root of a group of UI controls. Enabled means visible: disabling the canvas hides every
// control below it and makes its buttons unclickable, which is how panels show and hide.
// A screen-space canvas covers the window; a world-space one (name tags, floating indicators)
// is a flat rectangle placed in the world by its transform.
#include "platform/core/Component.hpp"

namespace mega {

class Canvas : public Component {
public:
    bool worldSpace = false;
    int sortingOrder = 0;  // higher draws on top and takes clicks first

    // Enabled and on an active object, and no enclosing canvas is disabled.
    bool IsVisible() const;
    // The nearest canvas at or above `object`; null when none.
    static Canvas* Enclosing(const GameObject& object);
    // The canvas highest up the chain: the one whose rectangle is the root of the layout.
    static Canvas* Root(const GameObject& object);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
