#pragma once
// A floating word such as "Level Up!": the same rise, growth and fade as the money numbers.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Text.hpp"

namespace mega {

class TextShower : public Component {
public:
    Ref<Text> txt_Value;
    Ref<Canvas> currentCanvas;

    void Show(Vector3 position, float duration, const std::string& value, float startScale, float endScale);

    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
