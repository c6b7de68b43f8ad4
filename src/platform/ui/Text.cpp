/*
 * Makes the label known to the component registry and binds its six public fields by name.
 */
#include "platform/ui/Text.hpp"

#include "platform/core/ComponentRegistry.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Text);

void Text::Reflect(FieldBinder& f) {
    f("text", text);
    f("color", color);
    f("fontSize", fontSize);
    f("alignment", alignment);
    f("raycastTarget", raycastTarget);
    f("bestFit", bestFit);
}

}  // namespace mega
