#pragma once
// A text label: UTF-8 text drawn in one colour and size inside its rectangle.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Math.hpp"

namespace mega {

enum class TextAlignment { Left, Center, Right };
MEGA_ENUM_NAMES(TextAlignment, "Left", "Center", "Right");

class Text : public Component {
public:
    std::string text;
    Color color = Color::black();
    float fontSize = 40;  // reference units
    TextAlignment alignment = TextAlignment::Center;
    bool raycastTarget = false;  // labels let clicks through to what is under them
    // Shrinks the font (down to half its size) so the text fits its rectangle on one line.
    bool bestFit = false;

    void SetText(std::string value) { text = std::move(value); }

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
