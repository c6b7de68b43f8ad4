#include "effects/TextShower.hpp"

#include "effects/CountShower.hpp"
#include "platform/ComponentRegistry.hpp"
#include "platform/GameObject.hpp"
#include "platform/Scene.hpp"
#include "platform/Transform.hpp"
#include "platform/FieldBinder.hpp"
#include "platform/TransformTweens.hpp"
#include "platform/UITweens.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(TextShower);

void TextShower::Show(Vector3 position, float duration, const std::string& value, float startScale,
                      float endScale) {
    currentCanvas->SetEnabled(true);
    CountShower::Float(transform(), *txt_Value, *currentCanvas, position, duration, value, startScale, endScale);
}

void TextShower::OnDestroy() {
    DOKill(transform());
    if (!txt_Value.IsNull()) DOKill(*txt_Value);
}

void TextShower::Reflect(FieldBinder& f) {
    f("txt_Value", txt_Value);
    f("currentCanvas", currentCanvas);
}

}  // namespace mega
