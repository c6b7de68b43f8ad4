#include "platform/physics/BoxCollider.hpp"

#include <cmath>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(BoxCollider);

void BoxCollider::Reflect(FieldBinder& f) {
    Collider::Reflect(f);
    f("center", center);
    f("size", size);
}

ColliderShape BoxCollider::BuildShape(Vector3 lossyScale) const {
    Vector3 s = Vector3::Scale(size, lossyScale) * 0.5f;
    return {PhysicsShape::Box({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}), Vector3::Scale(center, lossyScale),
            Quaternion::identity()};
}

}  // namespace mega
