/*
 * Copies the picture's enabled flag onto the caption in each LateUpdate, and does nothing unless
 * both references are set.
 */
#include "ui/PictureCaption.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(PictureCaption);

void PictureCaption::LateUpdate() {
    if (picture && caption) caption->SetEnabled(picture->enabled());
}

void PictureCaption::Reflect(FieldBinder& f) {
    f("picture", picture);
    f("caption", caption);
}

}  // namespace mega
