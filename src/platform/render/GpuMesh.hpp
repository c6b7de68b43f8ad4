#pragma once
// A mesh uploaded to the GPU: interleaved position, normal, uv, colour and bone index, an index
// buffer and a vertex array. Per-instance attributes (a matrix and a tint) come from a buffer the
// renderer binds before each instanced draw.
#include <cstdint>
#include <vector>

#include "platform/geometry/Mesh.hpp"

namespace mega {

class GpuMesh {
public:
    // Attribute slots shared with the shaders.
    enum Slot : unsigned { kPosition = 0, kNormal, kUv, kColor, kBone, kInstanceMatrix, kInstanceColor = kInstanceMatrix + 4 };
    static constexpr int kInstanceFloats = 20;  // a 4x4 matrix and a colour

    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // (Re)uploads; `bones` is empty or one bone index per vertex.
    void Upload(const Mesh& mesh, const std::vector<float>& bones = {});
    uint64_t revision() const { return revision_; }
    int triangleCount() const { return static_cast<int>(indexCount_ / 3); }

    // Binds the vertex array and points the instance attributes at `instanceBuffer` from
    // instance `firstInstance` on.
    void Bind(unsigned instanceBuffer, uint32_t firstInstance) const;
    // Binds without instance data: the instance attributes take constant values.
    void BindSingle() const;
    void DrawInstanced(uint32_t instances, int submesh = -1) const;
    void Draw(int submesh = -1) const;
    // Triangles that a draw of `submesh` covers.
    int SubmeshTriangles(int submesh) const;

private:
    void Range(int submesh, uint32_t& start, uint32_t& count) const;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    uint32_t indexCount_ = 0;
    std::vector<SubMesh> submeshes_;
    uint64_t revision_ = 0;
};

}  // namespace mega
