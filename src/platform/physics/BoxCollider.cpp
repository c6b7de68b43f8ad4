/*
 * Supplies a box collider's stage fields, their check and its physics shape, on top of what
 * Collider does for every shape.
 */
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

void BoxCollider::Validate(const StageCheck& check) const {
    Collider::Validate(check);
    if (size.x < 0 || size.y < 0 || size.z < 0) check.Fail("size", "expected a size of at least 0 on each axis");
}

ColliderShape BoxCollider::BuildShape(Vector3 lossyScale) const {
    // The shape takes half extents, made absolute below so that mirroring cannot turn them
    // negative: size 1 at scale -2 gives -1, then 1.
    Vector3 s = Vector3::Scale(size, lossyScale) * 0.5f;
    return {PhysicsShape::Box({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}), Vector3::Scale(center, lossyScale),
            Quaternion::identity()};
}

}  // namespace mega
