/*
 * Edits and checks an indexed triangle mesh: three indices form a face, each index selects a
 * vertex along with its normal, uv and colour, and submeshes are ranges of the index array.
 * Replacing the indices doesn't refresh normals, so RecalculateNormals has to follow where they
 * matter; MakeFlatShaded calls it itself. IsValid tests the rules that tie the arrays together.
 */
#include "platform/geometry/Mesh.hpp"

#include <algorithm>

namespace mega {

SubMesh Mesh::GetSubMesh(int index) const {
    // Without submeshes the whole mesh counts as one, whatever the index; otherwise a bad index
    // throws.
    if (submeshes.empty()) return {0, static_cast<uint32_t>(triangles.size())};
    return submeshes.at(static_cast<size_t>(index));
}

std::span<const uint32_t> Mesh::GetTriangles(int submesh) const {
    SubMesh s = GetSubMesh(submesh);
    // This is a view into triangles, not a copy, so it must not be used after that array is
    // resized.
    return std::span<const uint32_t>(triangles).subspan(s.indexStart, s.indexCount);
}

void Mesh::SetSubMeshes(const std::vector<std::vector<uint32_t>>& slots) {
    triangles.clear();
    submeshes.clear();
    for (const auto& slot : slots) {
        // The start is taken before the slot is appended: slots of 6 and 3 indices become {0, 6}
        // and {6, 3}. An empty slot still gets an entry, which keeps the later slot numbers in
        // place.
        submeshes.push_back({static_cast<uint32_t>(triangles.size()), static_cast<uint32_t>(slot.size())});
        triangles.insert(triangles.end(), slot.begin(), slot.end());
    }
    ++revision;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // The unnormalised cross product weights each face by its area.
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) n = n.Normalized();
    ++revision;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // Stored as the centre and half the size: x from 2 to 6 gives 4 and 2.
    bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Gives every triangle corner its own vertex, so no normal is averaged across faces: a quad of 4
// vertices and 6 indices ends up with 6 vertices.
void Mesh::MakeFlatShaded() {
    Mesh flat;
    // A uv or colour array whose length doesn't match the vertices is dropped, as it can't be
    // indexed by vertex.
    bool hasUv = uv.size() == vertices.size();
    bool hasColors = colors.size() == vertices.size();
    for (uint32_t index : triangles) {
        flat.vertices.push_back(vertices[index]);
        if (hasUv) flat.uv.push_back(uv[index]);
        if (hasColors) flat.colors.push_back(colors[index]);
    }
    vertices = std::move(flat.vertices);
    uv = std::move(flat.uv);
    colors = std::move(flat.colors);
    // Corners were copied in index order, so the indices simply count up and the submesh ranges
    // still fit.
    for (uint32_t i = 0; i < triangles.size(); ++i) triangles[i] = i;
    RecalculateNormals();
}

bool Mesh::IsValid(std::string* why) const {
    auto fail = [why](const char* message) {
        if (why) *why = message;
        return false;
    };
    size_t n = vertices.size();
    if (normals.size() != n) return fail("normals do not match the vertices");
    if (!uv.empty() && uv.size() != n) return fail("uv does not match the vertices");
    if (!colors.empty() && colors.size() != n) return fail("colors do not match the vertices");
    if (triangles.size() % 3 != 0) return fail("index count is not a multiple of 3");
    for (uint32_t index : triangles)
        if (index >= n) return fail("index out of range");
    uint32_t next = 0;
    for (const SubMesh& s : submeshes) {
        // Each range must start where the previous one ended: after {0, 6} the next has to start
        // at 6.
        if (s.indexStart != next || s.indexCount % 3 != 0) return fail("submeshes are not back to back triangles");
        next += s.indexCount;
    }
    if (!submeshes.empty() && next != triangles.size()) return fail("submeshes do not cover the triangles");
    return true;
}

}  // namespace mega
