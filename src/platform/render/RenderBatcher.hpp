#pragma once
// Groups draw instances that share a mesh (and submesh) and a material into instanced batches. Pure data:
// no GPU here, so the grouping is unit tested; the renderer turns each batch into one draw call.
#include <cstdint>
#include <vector>

#include "platform/core/Math.hpp"

namespace mega {

class Mesh;
class Material;

// One object to draw: its mesh, material, world matrix and tint.
struct RenderInstance {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    int submesh = -1;  // -1: the whole mesh
    Matrix4x4 model;
    Color color = Color::white();
    float depth = 0;  // distance from the camera, for sorting
    bool visible = true;      // inside the camera's view
    bool castShadows = true;  // and inside the shadow map's reach
};

// A run of instances drawn with one call.
struct RenderBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;  // null in a batch that ignores materials (shadows)
    int submesh = -1;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

class RenderBatcher {
public:
    // Reorders `instances` so every (mesh, material) pair is contiguous and returns one batch
    // per pair, in the order each pair first appears. Instances keep their relative order inside
    // a batch. With `ignoreMaterial` the key is the mesh alone.
    static std::vector<RenderBatch> Group(std::vector<RenderInstance>& instances, bool ignoreMaterial = false);
    // Merges neighbours with the same key without reordering (for sorted transparent lists).
    static std::vector<RenderBatch> Runs(const std::vector<RenderInstance>& instances);
};

}  // namespace mega
