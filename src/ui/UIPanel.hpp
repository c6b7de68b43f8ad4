#pragma once
// One screen of the game. A panel is visible exactly when its canvas is enabled; Show and Hide
// run the panel's own hook first, and neither checks the current state.
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Canvas.hpp"

namespace mega {

class UIPanel : public Component {
public:
    Ref<Canvas> canvas;

    void Show();
    void Hide();
    bool IsShown() const { return canvas.Exists() && canvas->enabled(); }

    // Hooks of the concrete panels, run by Show and Hide before the canvas switches.
    virtual void OnShow() {}
    virtual void OnHide() {}

    void Reflect(FieldBinder& f) override;

protected:
    UIPanel() = default;  // only concrete panels are components
};

}  // namespace mega
