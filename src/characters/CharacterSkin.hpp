#pragma once
// Dresses the monster in a skin: the body's material, and the skin's colour on the coloured
// rings and on the off-screen marker.
#include <vector>

#include "economy/Skin.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class MeshRenderer;
class Image;
class OffscreenIndicator;

class CharacterSkin : public Component {
public:
    Ref<MeshRenderer> skinnedMeshRenderer;
    std::vector<Ref<Image>> circles;
    Ref<OffscreenIndicator> target;  // may be absent

    void SetSkin(Skin skin);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
