#pragma once
// How a surface is drawn: shader kind, main colour and main texture. Renderers share materials
// through shared_ptr, so recolouring one piece of a building and not the others needs a copy.
#include <memory>
#include <string>

#include "platform/core/Math.hpp"
#include "platform/core/Texture.hpp"

namespace mega {

enum class ShaderKind { Opaque, Transparent };

class Material {
public:
    Material() = default;
    explicit Material(std::string name_, ShaderKind kind = ShaderKind::Opaque, Color color_ = Color::white())
        : name(std::move(name_)), shaderKind(kind), color(color_) {}

    std::string name;
    ShaderKind shaderKind = ShaderKind::Opaque;
    Color color = Color::white();
    std::shared_ptr<Texture> mainTexture;  // shared, not copied, by copies of the material
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};

    // Takes every property of `other`; the texture itself stays shared.
    void CopyFrom(const Material& other) { *this = other; }
    static std::shared_ptr<Material> Copy(const Material& source) { return std::make_shared<Material>(source); }

    static const char* ShaderKindName(ShaderKind kind);
    // "Opaque" or "Transparent"; false for anything else.
    static bool ParseShaderKind(const std::string& text, ShaderKind& kind);
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace mega
