/*
 * Switches a panel through its canvas; if that is missing, the hooks still run but nothing is
 * shown or hidden.
 */
#include "ui/UIPanel.hpp"

#include "platform/core/FieldBinder.hpp"

namespace mega {

void UIPanel::Show() {
    OnShow();
    if (canvas.Exists()) canvas->SetEnabled(true);
}

void UIPanel::Hide() {
    OnHide();
    if (canvas.Exists()) canvas->SetEnabled(false);
}

void UIPanel::Reflect(FieldBinder& f) { f("canvas", canvas); }

}  // namespace mega
