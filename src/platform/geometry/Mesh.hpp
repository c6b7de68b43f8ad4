#pragma once
// Triangle mesh data for rendering, slicing and fragments. The renderer uploads it; nothing here
// touches the GPU. Triangles wind so that Cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace mega {

// A contiguous range of `triangles` drawn with one material slot.
struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;  // empty when the mesh has no vertex colours
    std::vector<uint32_t> triangles;
    // Ranges of `triangles`, in order and back to back; empty means one slot covering them all.
    std::vector<SubMesh> submeshes;
    Bounds bounds;
    // Raised by the setters below; raise it by hand after editing the arrays directly, so a
    // renderer knows to upload again.
    uint64_t revision = 1;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    int subMeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
    SubMesh GetSubMesh(int index) const;
    std::span<const uint32_t> GetTriangles(int submesh) const;
    // Replaces all index data with one slot per list, in order.
    void SetSubMeshes(const std::vector<std::vector<uint32_t>>& slots);

    // Area-weighted average of the faces around each vertex (a vertex used by one face only
    // gets that face's normal, so unwelded meshes come out flat).
    void RecalculateNormals();
    void RecalculateBounds();
    // Gives every triangle its own three vertices and the face normal: the low-poly look.
    void MakeFlatShaded();
    // Index range, attribute sizes and submesh layout; `why` gets the first problem found.
    bool IsValid(std::string* why = nullptr) const;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace mega
