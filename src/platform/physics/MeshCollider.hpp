#pragma once
// A static triangle mesh: `sharedMesh` when set, otherwise the model of the object's MeshRenderer.
// It never joins a dynamic body (it rides along as a kinematic collider instead).
#include <memory>

#include "platform/physics/Collider.hpp"

namespace mega {

class Mesh;
struct PhysicsMesh;

class MeshCollider : public Collider {
public:
    std::shared_ptr<Mesh> sharedMesh;

    void Reflect(FieldBinder& f) override;
    ColliderShape BuildShape(Vector3 lossyScale) const override;
    bool ShapeFieldsChanged() const override;
    void KeepShapeFields() override;

private:
    std::shared_ptr<const Mesh> Source() const;
    Vector3 RendererSize() const;  // the renderer's model scale, one without a renderer
    mutable std::shared_ptr<const Mesh> keptMesh_;
    uint64_t keptRevision_ = 0;
    Vector3 keptRendererSize_;
    // The last baked triangles, reused while mesh and scale stay the same.
    mutable std::shared_ptr<const PhysicsMesh> baked_;
    mutable std::shared_ptr<const Mesh> bakedFrom_;
    mutable uint64_t bakedRevision_ = 0;
    mutable Vector3 bakedScale_;
};

}  // namespace mega
