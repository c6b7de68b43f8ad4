/*
 * Converts shader kinds to and from their text names.
 */
#include "platform/core/Material.hpp"

namespace mega {

const char* Material::ShaderKindName(ShaderKind kind) {
    return kind == ShaderKind::Transparent ? "Transparent" : "Opaque";
}

// The match is case-sensitive, and kind is left untouched on failure.
bool Material::ParseShaderKind(const std::string& text, ShaderKind& kind) {
    if (text == "Opaque") kind = ShaderKind::Opaque;
    else if (text == "Transparent") kind = ShaderKind::Transparent;
    else return false;
    return true;
}

}  // namespace mega
