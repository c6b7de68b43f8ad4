/*
 * Shows a loss of health as a bar that grows and fades. Show makes the images opaque, sets the two
 * fills, places the bar and starts its tweens, and the end of the scale tween hides the canvas.
 */
#include "effects/HpShower.hpp"

#include <algorithm>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/TransformTweens.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/ui/UITweens.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(HpShower);

void HpShower::Show(Vector3 position, float duration, float value, float lastValue, float maxValue,
                    float startScale, float endScale) {
    // A hit can take more than the health left, and the clamp keeps the fill from going below 0.
    value = std::max(value, 0.f);
    lastValue = std::max(lastValue, 0.f);
    currentCanvas->SetEnabled(true);
    for (Image* image : {img_Background.get(), img_ValueRed.get(), img_ValueGreen.get()}) {
        DOFade(*image, 1, 0);
        DOFade(*image, 0, 1).SetEase(Ease::InExpo);
    }
    img_ValueRed->SetFillAmount(lastValue / maxValue);
    img_ValueGreen->SetFillAmount(value / maxValue);
    // The green fill must be set first, as it is the target here. A hit from 80 to 50 out of 100
    // leaves green at 0.5 while red slides from 0.8 to 0.5.
    DOFillAmount(*img_ValueRed, img_ValueGreen->fillAmount(), duration);
    Transform& t = transform();
    t.SetLocalScale(Vector3::one() * startScale);
    // The bar floats just over street level wherever the hit was.
    t.SetPosition({position.x, Random::Range(1.f, 2.f), position.z});
    Ref<Canvas> hide = currentCanvas;
    DOScale(t, endScale, duration).OnComplete([hide] {
        if (hide) hide->SetEnabled(false);
    });
}

void HpShower::OnDestroy() {
    DOKill(transform());
    for (Ref<Image>* image : {&img_Background, &img_ValueRed, &img_ValueGreen})
        if (!image->IsNull()) DOKill(**image);
}

void HpShower::Reflect(FieldBinder& f) {
    f("img_Background", img_Background);
    f("img_ValueRed", img_ValueRed);
    f("img_ValueGreen", img_ValueGreen);
    f("currentCanvas", currentCanvas);
}

}  // namespace mega
