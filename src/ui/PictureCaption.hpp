#pragma once
// The words on a picture (the results screen's win and lose banners): the caption shows only
// while its picture does, so switching the picture's image off hides its words too.
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace mega {

class PictureCaption : public Component {
public:
    Ref<Image> picture;
    Ref<Text> caption;

    void LateUpdate() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
