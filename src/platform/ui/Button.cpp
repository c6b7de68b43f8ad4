#include "platform/ui/Button.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/ui/Canvas.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Button);

bool Button::IsClickable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    Canvas* canvas = Canvas::Enclosing(gameObject());
    // A button outside any canvas (built bare in code) answers to its own flags only.
    return !canvas || canvas->IsVisible();
}

bool Button::Click() {
    if (!IsClickable()) return false;
    if (Clicked.HasSubscribers()) Clicked.Invoke(*this);
    onClick.Invoke();
    return true;
}

void Button::Reflect(FieldBinder& f) { f("interactable", interactable); }

}  // namespace mega
