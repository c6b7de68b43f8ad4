/*
 * Copies a mesh into GL buffers and draws all of it or one submesh. Upload interleaves the vertex
 * streams and records their layout in a vertex array, which must exist before anything is bound or
 * drawn. Bind goes before DrawInstanced and BindSingle before Draw, since the draw calls use
 * whatever vertex array is bound. Everything here needs the GL context to be current, the
 * destructor included.
 */
#include "platform/render/GpuMesh.hpp"

#include <epoxy/gl.h>

namespace mega {

namespace {
// Position 3, normal 3, uv 2, colour 4 and bone 1; the offsets in Upload must add up to the same
// layout.
constexpr int kVertexFloats = 13;
}

GpuMesh::~GpuMesh() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::Upload(const Mesh& mesh, const std::vector<float>& bones) {
    size_t n = mesh.vertices.size();
    std::vector<float> data;
    data.reserve(n * kVertexFloats);
    for (size_t i = 0; i < n; ++i) {
        Vector3 p = mesh.vertices[i];
        // Streams shorter than the vertex list are padded, here with an up normal, then zero uv,
        // white and bone 0, so every vertex has all 13 floats.
        Vector3 nr = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up();
        Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        float bone = i < bones.size() ? bones[i] : 0.f;
        data.insert(data.end(), {p.x, p.y, p.z, nr.x, nr.y, nr.z, uv.x, uv.y, c.r, c.g, c.b, c.a, bone});
    }
    // Names are created once and kept, so a later upload replaces the contents of the same
    // buffers.
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    // The vertex array remembers this binding, so the index buffer must stay bound until the
    // vertex array is released below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(uint32_t)),
                 mesh.triangles.data(), GL_STATIC_DRAW);
    const GLsizei stride = kVertexFloats * sizeof(float);
    auto attribute = [&](GLuint slot, GLint size, int offset) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offset * sizeof(float))));
    };
    attribute(kPosition, 3, 0);
    attribute(kNormal, 3, 3);
    attribute(kUv, 2, 6);
    attribute(kColor, 4, 8);
    attribute(kBone, 1, 12);
    // Slots 5 to 8 hold the matrix and 9 the tint; a divisor of 1 advances them per instance
    // instead of per vertex.
    for (GLuint i = 0; i < 5; ++i) glVertexAttribDivisor(kInstanceMatrix + i, 1);
    glBindVertexArray(0);
    indexCount_ = static_cast<uint32_t>(mesh.triangles.size());
    submeshes_ = mesh.submeshes;
    revision_ = mesh.revision;
}

void GpuMesh::Bind(unsigned instanceBuffer, uint32_t firstInstance) const {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    // The start is given through the pointer offset: instance 3 begins at byte 3 * 80 = 240, and
    // its tint at 240 + 64 = 304.
    uintptr_t base = static_cast<uintptr_t>(firstInstance) * stride;
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(kInstanceMatrix + i);
        glVertexAttribPointer(kInstanceMatrix + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + i * 4 * sizeof(float)));
    }
}

void GpuMesh::BindSingle() const {
    glBindVertexArray(vao_);
    // The vertex array keeps the enabled state from an earlier Bind, so without this a single draw
    // would still read the instance buffer.
    for (GLuint i = 0; i < 5; ++i) glDisableVertexAttribArray(kInstanceMatrix + i);
}

void GpuMesh::Range(int submesh, uint32_t& start, uint32_t& count) const {
    if (submesh < 0 || submeshes_.empty() || submesh >= static_cast<int>(submeshes_.size())) {
        start = 0;
        // A negative index, or a mesh without submeshes, selects all indices. With two submeshes,
        // -1 covers everything while 5 gives a count of 0, which the draws skip.
        count = submesh > 0 && !submeshes_.empty() ? 0 : indexCount_;
        return;
    }
    start = submeshes_[static_cast<size_t>(submesh)].indexStart;
    count = submeshes_[static_cast<size_t>(submesh)].indexCount;
}

void GpuMesh::DrawInstanced(uint32_t instances, int submesh) const {
    uint32_t start = 0, count = 0;
    Range(submesh, start, count);
    if (!count) return;
    // With a bound index buffer this argument is a byte offset, so index 6 becomes 24.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(start) * sizeof(uint32_t)),
                            static_cast<GLsizei>(instances));
}

void GpuMesh::Draw(int submesh) const {
    uint32_t start = 0, count = 0;
    Range(submesh, start, count);
    if (!count) return;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(start) * sizeof(uint32_t)));
}

int GpuMesh::SubmeshTriangles(int submesh) const {
    // Uses the same range as the draws, so an index past the last submesh counts 0 triangles.
    uint32_t start = 0, count = 0;
    Range(submesh, start, count);
    return static_cast<int>(count / 3);
}

}  // namespace mega
