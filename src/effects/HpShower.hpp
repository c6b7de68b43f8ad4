#pragma once
// A health bar that pops up over a hit building or vehicle: the red part shrinks from the health
// before the hit to the health after it while the bar grows and fades.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"

namespace mega {

class HpShower : public Component {
public:
    Ref<Image> img_Background;
    Ref<Image> img_ValueRed;
    Ref<Image> img_ValueGreen;
    Ref<Canvas> currentCanvas;

    void Show(Vector3 position, float duration, float value, float lastValue, float maxValue, float startScale,
              float endScale);

    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
