/*
 * Pushes the skin's material and colour straight into the bound renderer and images and keeps no
 * copy of the skin, so a later call simply replaces the look.
 */
#include "characters/CharacterSkin.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/OffscreenIndicator.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(CharacterSkin);

void CharacterSkin::SetSkin(Skin skin) {
    skinnedMeshRenderer->SetMaterial(skin.Material);
    for (const Ref<Image>& circle : circles) circle->color = skin.Color;
    // The only reference here tested before use; the renderer and the rings must be bound.
    if (target.Exists()) target->color = skin.Color;
}

void CharacterSkin::Reflect(FieldBinder& f) {
    f("skinnedMeshRenderer", skinnedMeshRenderer);
    f("circles", circles);
    f("target", target);
}

}  // namespace mega
