#pragma once
// A monster skin: the material that dresses the body, a colour for its rings and marker, its
// price, whether the player owns it, and its name (also the saved key of its open flag).
#include <memory>
#include <string>

#include "platform/core/Math.hpp"

namespace mega {

class Material;
class FieldBinder;

struct Skin {
    std::shared_ptr<mega::Material> Material;
    mega::Color Color = mega::Color::white();
    int Cost = 0;
    bool IsOpened = false;
    std::string Name;

    // Skins written in stage files (the rivals' skins) name their material by resource path,
    // e.g. "Material": "BrontaursMaterial/BrontaurMaterial_Normal".
    void Reflect(FieldBinder& f);
};

}  // namespace mega
