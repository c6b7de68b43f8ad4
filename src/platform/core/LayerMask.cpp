/*
 * Translates between layer names and numbers by searching the current scene's settings on each
 * call, so results follow the loaded stage.
 */
#include "platform/core/LayerMask.hpp"

#include "platform/core/Scene.hpp"

namespace mega {

// Names at layers 0 and 3 give 1 | 8 = 9.
int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    int mask = 0;
    for (std::string_view name : layerNames)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1 << layer;
    return mask;
}

int LayerMask::NameToLayer(std::string_view layerName) {
    Scene* scene = Scene::Current();
    if (!scene) return -1;
    const auto& layers = scene->settings().layers;
    // Stops at 32 because a mask has one bit per layer; the first of duplicate names wins.
    for (size_t i = 0; i < layers.size() && i < 32; ++i)
        if (layers[i] == layerName) return static_cast<int>(i);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    Scene* scene = Scene::Current();
    if (!scene || layer < 0) return {};
    const auto& layers = scene->settings().layers;
    return static_cast<size_t>(layer) < layers.size() ? layers[static_cast<size_t>(layer)] : std::string();
}

}  // namespace mega
