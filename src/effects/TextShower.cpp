/*
 * Shows a piece of floating text by switching its canvas on and handing the whole animation to
 * CountShower, then kills the tweens on its own transform and on the text when it is destroyed.
 */
#include "effects/TextShower.hpp"

#include "effects/CountShower.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/TransformTweens.hpp"
#include "platform/ui/UITweens.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(TextShower);

void TextShower::Show(Vector3 position, float duration, const std::string& value, float startScale,
                      float endScale) {
    currentCanvas->SetEnabled(true);
    CountShower::Float(transform(), *txt_Value, *currentCanvas, position, duration, value, startScale, endScale);
}

void TextShower::OnDestroy() {
    DOKill(transform());
    // Show uses the text unchecked, but teardown also copes with a null one.
    if (!txt_Value.IsNull()) DOKill(*txt_Value);
}

void TextShower::Reflect(FieldBinder& f) {
    f("txt_Value", txt_Value);
    f("currentCanvas", currentCanvas);
}

}  // namespace mega
