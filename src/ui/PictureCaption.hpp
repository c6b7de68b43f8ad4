#pragma once
// The words on a picture (the results screen's win and lose banners): the caption shows only
// while its picture does, so switching the picture's image off hides its words too.
#include "platform/Component.hpp"
#include "platform/Image.hpp"
#include "platform/Ref.hpp"
#include "platform/Text.hpp"

namespace mega {

class PictureCaption : public Component {
public:
    Ref<Image> picture;
    Ref<Text> caption;

    void LateUpdate() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
