#include "economy/Skin.hpp"

#include "platform/core/FieldBinder.hpp"
#include "platform/core/Material.hpp"
#include "platform/core/Resources.hpp"

namespace mega {

void Skin::Reflect(FieldBinder& f) {
    std::shared_ptr<mega::Material> shared;
    f("Material", shared);
    // Each skin wears its own copy, as the store's skins do, so tinting one never tints another.
    if (shared) Material = Material::Copy(*shared);
    f("Color", Color);
    f("Cost", Cost);
    f("IsOpened", IsOpened);
    f("Name", Name);
}

}  // namespace mega
