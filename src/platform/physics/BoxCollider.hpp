#pragma once
// A box: centre and size in the object's frame, scaled with the object.
#include "platform/physics/Collider.hpp"

namespace mega {

class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size = Vector3::one();

    void Reflect(FieldBinder& f) override;
    void Validate(const StageCheck& check) const override;
    ColliderShape BuildShape(Vector3 lossyScale) const override;
    bool ShapeFieldsChanged() const override { return center != keptCenter_ || size != keptSize_; }
    void KeepShapeFields() override {
        keptCenter_ = center;
        keptSize_ = size;
    }

private:
    Vector3 keptCenter_, keptSize_;
};

}  // namespace mega
