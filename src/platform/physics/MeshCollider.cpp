/*
 * Bakes a triangle mesh, scaled to world size, into a physics shape. Source and RendererSize
 * decide what is baked and how large, and BuildShape reuses its last bake while mesh, revision and
 * scale are unchanged. ShapeFieldsChanged compares against a separate record that KeepShapeFields
 * takes.
 */
#include "platform/physics/MeshCollider.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Transform.hpp"
#include "platform/geometry/Mesh.hpp"
#include "platform/geometry/MeshRenderer.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(MeshCollider);

void MeshCollider::Reflect(FieldBinder& f) { Collider::Reflect(f); }

std::shared_ptr<const Mesh> MeshCollider::Source() const {
    if (sharedMesh) return sharedMesh;
    if (auto* renderer = GetComponent<MeshRenderer>()) return renderer->GetMesh();
    return nullptr;
}

Vector3 MeshCollider::RendererSize() const {
    // An explicit mesh ignores the renderer's size, even when the object has a renderer.
    if (sharedMesh) return Vector3::one();
    auto* renderer = GetComponent<MeshRenderer>();
    return renderer ? renderer->size : Vector3::one();
}

bool MeshCollider::ShapeFieldsChanged() const {
    auto mesh = Source();
    // The revision catches a mesh edited in place, where the pointer stays the same.
    return mesh != keptMesh_ || (mesh && mesh->revision != keptRevision_) || RendererSize() != keptRendererSize_;
}

void MeshCollider::KeepShapeFields() {
    keptRendererSize_ = RendererSize();
    // Holding the mesh keeps it alive, so a new mesh cannot take its address and pass for the old
    // one.
    keptMesh_ = Source();
    keptRevision_ = keptMesh_ ? keptMesh_->revision : 0;
}

ColliderShape MeshCollider::BuildShape(Vector3 lossyScale) const {
    auto mesh = Source();
    // A renderer draws its model scaled by its own size inside the object.
    Vector3 scale = Vector3::Scale(lossyScale, RendererSize());
    if (mesh != bakedFrom_ || !baked_ || (mesh && mesh->revision != bakedRevision_) || scale != bakedScale_) {
        // Each bake goes into a new object, so a shape still sharing the previous one does not see
        // its triangles change. Without a source mesh the bake is empty, and it is cached just the
        // same.
        auto out = std::make_shared<PhysicsMesh>();
        if (mesh) {
            out->vertices.reserve(mesh->vertices.size());
            for (Vector3 v : mesh->vertices) out->vertices.push_back(Vector3::Scale(v, scale));
            const int count = mesh->vertexCount();
            // The bound drops an incomplete last triangle: 8 indices give two triangles and the
            // last two are ignored.
            for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
                uint32_t a = mesh->triangles[i], b = mesh->triangles[i + 1], c = mesh->triangles[i + 2];
                if (a >= static_cast<uint32_t>(count) || b >= static_cast<uint32_t>(count) ||
                    c >= static_cast<uint32_t>(count))
                    continue;  // a broken index would read past the vertices
                out->triangles.insert(out->triangles.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
            }
        }
        baked_ = std::move(out);
        bakedFrom_ = mesh;
        bakedRevision_ = mesh ? mesh->revision : 0;
        bakedScale_ = scale;
    }
    return {PhysicsShape::Mesh(baked_), Vector3{}, Quaternion::identity()};
}

}  // namespace mega
