#pragma once
// A coloured (optionally textured) rectangle. The enabled flag shows or hides it alone.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Math.hpp"

namespace mega {

enum class ImageFillMethod { None, Horizontal };
MEGA_ENUM_NAMES(ImageFillMethod, "None", "Horizontal");

// Rounded: a rectangle with softened corners. Circle: the largest disc inside the rectangle
// (coins, badges).
enum class ImageShape { Rounded, Circle };
MEGA_ENUM_NAMES(ImageShape, "Rounded", "Circle");

class Image : public Component {
public:
    Color color = Color::white();
    std::string sprite;  // texture name; empty draws a plain rectangle
    ImageFillMethod fillMethod = ImageFillMethod::None;
    ImageShape shape = ImageShape::Rounded;
    bool raycastTarget = true;  // takes clicks (and hides what is under it from them)

    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; NaN (a progress of 0 / 0) counts as empty.
    void SetFillAmount(float amount);
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    void Reflect(FieldBinder& f) override;

private:
    float fillAmount_ = 1;
};

}  // namespace mega
