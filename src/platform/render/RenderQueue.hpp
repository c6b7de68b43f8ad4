#pragma once
// One frame's draw lists: opaque instances batched by mesh and material, shadow casters batched
// by mesh alone, and transparent instances sorted back to front (farthest first) with
// neighbours that share a key merged. Pure data, unit tested; the renderer consumes it.
#include <vector>

#include "platform/render/RenderBatcher.hpp"

namespace mega {

class RenderQueue {
public:
    void Clear();
    // Opaque or transparent by the material's shader kind (no material counts as opaque); only
    // visible instances are drawn, and only shadow casters go to the shadow list.
    void Add(const RenderInstance& instance);
    void Build();

    const std::vector<RenderInstance>& opaque() const { return opaque_; }
    const std::vector<RenderInstance>& transparent() const { return transparent_; }
    const std::vector<RenderInstance>& shadowCasters() const { return shadow_; }
    const std::vector<RenderBatch>& opaqueBatches() const { return opaqueBatches_; }
    const std::vector<RenderBatch>& transparentBatches() const { return transparentBatches_; }
    const std::vector<RenderBatch>& shadowBatches() const { return shadowBatches_; }

private:
    std::vector<RenderInstance> opaque_, transparent_, shadow_;
    std::vector<RenderBatch> opaqueBatches_, transparentBatches_, shadowBatches_;
};

}  // namespace mega
