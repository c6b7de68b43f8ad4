#pragma once
// A capsule: centre in the object's frame, radius, total height (caps included) and the axis it
// lies along (0 = x, 1 = y, 2 = z).
#include "platform/physics/Collider.hpp"

namespace mega {

class CapsuleCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;

    void Reflect(FieldBinder& f) override;
    ColliderShape BuildShape(Vector3 lossyScale) const override;
    bool ShapeFieldsChanged() const override {
        return center != keptCenter_ || radius != keptRadius_ || height != keptHeight_ ||
               direction != keptDirection_;
    }
    void KeepShapeFields() override {
        keptCenter_ = center;
        keptRadius_ = radius;
        keptHeight_ = height;
        keptDirection_ = direction;
    }

private:
    Vector3 keptCenter_;
    float keptRadius_ = 0, keptHeight_ = 0;
    int keptDirection_ = -1;
};

}  // namespace mega
