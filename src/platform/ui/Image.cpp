/*
 * Keeps an image's fill amount in range and exposes its fields for binding.
 */
#include "platform/ui/Image.hpp"

#include <cmath>

#include "platform/core/ComponentRegistry.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Image);

void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.f : Mathf::Clamp01(amount); }

void Image::Reflect(FieldBinder& f) {
    f("color", color);
    f("sprite", sprite);
    f("fillMethod", fillMethod);
    f("shape", shape);
    f("raycastTarget", raycastTarget);
    // Bound through a local so that a value written by the binder is clamped too.
    float fill = fillAmount_;
    f("fillAmount", fill);
    SetFillAmount(fill);
}

}  // namespace mega
