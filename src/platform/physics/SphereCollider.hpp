#pragma once
// A sphere: centre in the object's frame; the radius grows with the object's largest scale.
#include "platform/physics/Collider.hpp"

namespace mega {

class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    void Reflect(FieldBinder& f) override;
    ColliderShape BuildShape(Vector3 lossyScale) const override;
    bool ShapeFieldsChanged() const override { return center != keptCenter_ || radius != keptRadius_; }
    void KeepShapeFields() override {
        keptCenter_ = center;
        keptRadius_ = radius;
    }

private:
    Vector3 keptCenter_;
    float keptRadius_ = 0;
};

}  // namespace mega
