#pragma once
// A floating "+25" over whatever paid out: rises 3 units, grows and fades, then hides itself.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Text.hpp"

namespace mega {

class CountShower : public Component {
public:
    Ref<Text> txt_Value;
    Ref<Canvas> currentCanvas;

    void Show(Vector3 position, float duration, int value, float startScale, float endScale);

    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

    // The rise, fade and growth that CountShower and TextShower share.
    static void Float(Transform& transform, Text& text, Canvas& canvas, Vector3 position, float duration,
                      const std::string& value, float startScale, float endScale);
};

}  // namespace mega
