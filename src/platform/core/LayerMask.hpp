#pragma once
// Layer numbers and masks by the names of the current stage's layers.
#include <initializer_list>
#include <string>
#include <string_view>

namespace mega {

struct LayerMask {
    int value = 0;

    LayerMask() = default;
    LayerMask(int mask) : value(mask) {}  // NOLINT: masks and ints mix freely
    operator int() const { return value; }

    // Mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    // -1 for an unknown name (or when no stage is loaded).
    static int NameToLayer(std::string_view layerName);
    // Empty for a layer without a name.
    static std::string LayerToName(int layer);
};

}  // namespace mega
