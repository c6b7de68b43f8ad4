/*
 * Sorts submitted instances into three lists and turns those into batches. A frame runs Clear,
 * then the Add calls, then Build. Build reorders the lists in place, so the instance data has to
 * be read after it for the batch offsets to match.
 */
#include "platform/render/RenderQueue.hpp"

#include <algorithm>

#include "platform/core/Material.hpp"

namespace mega {

void RenderQueue::Clear() {
    opaque_.clear();
    transparent_.clear();
    shadow_.clear();
    opaqueBatches_.clear();
    transparentBatches_.clear();
    shadowBatches_.clear();
}

void RenderQueue::Add(const RenderInstance& instance) {
    bool transparent = instance.material && instance.material->shaderKind == ShaderKind::Transparent;
    // The two tests are independent: an off-screen caster goes to the shadow list alone, and a
    // transparent instance can cast a shadow too.
    if (instance.visible) (transparent ? transparent_ : opaque_).push_back(instance);
    if (instance.castShadows) shadow_.push_back(instance);
}

void RenderQueue::Build() {
    opaqueBatches_ = RenderBatcher::Group(opaque_);
    shadowBatches_ = RenderBatcher::Group(shadow_, true);
    // Farthest first; equal depths keep submission order so the picture does not flicker.
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const RenderInstance& a, const RenderInstance& b) { return a.depth > b.depth; });
    transparentBatches_ = RenderBatcher::Runs(transparent_);
}

}  // namespace mega
