/*
 * Shows an amount as a floating label. Show turns the canvas on and passes the text to Float,
 * which resets colour, text, scale and position before it starts the tweens. The end of the scale
 * tween turns the canvas off again.
 */
#include "effects/CountShower.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/TransformTweens.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/ui/UITweens.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(CountShower);

void CountShower::Float(Transform& transform, Text& text, Canvas& canvas, Vector3 position, float duration,
                        const std::string& value, float startScale, float endScale) {
    // The last run left the text at alpha 0, so a reused label needs its opacity back.
    text.color = Color(1, 1, 1, 1);
    text.text = value;
    transform.SetLocalScale(Vector3::one() * startScale);
    transform.SetPosition(position);
    // InExpo holds the text almost opaque for much of the run and drops it near the end, so the
    // number stays readable.
    DOColor(text, Color(1, 1, 1, 0), duration).SetEase(Ease::InExpo);
    DOLocalMoveY(transform, transform.position().y + 3, duration).SetEase(Ease::OutExpo);
    // Hiding through a reference: the indicator may be gone when the tween ends.
    Ref<Canvas> hide(&canvas);
    DOScale(transform, endScale, duration).OnComplete([hide] {
        if (hide) hide->SetEnabled(false);
    });
}

void CountShower::Show(Vector3 position, float duration, int value, float startScale, float endScale) {
    currentCanvas->SetEnabled(true);
    // Appended rather than "+" + string: GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
    std::string label = "+";
    label += std::to_string(value);
    Float(transform(), *txt_Value, *currentCanvas, position, duration, label, startScale, endScale);
}

void CountShower::OnDestroy() {
    // Tweens belong to their target: the move and scale hang on the transform, the fade on the
    // text, so both are killed.
    DOKill(transform());
    if (!txt_Value.IsNull()) DOKill(*txt_Value);
}

void CountShower::Reflect(FieldBinder& f) {
    f("txt_Value", txt_Value);
    f("currentCanvas", currentCanvas);
}

}  // namespace mega
