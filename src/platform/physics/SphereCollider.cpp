/*
 * Describes a sphere to the shared collider code, baking the object's scale into radius and
 * centre.
 */
#include "platform/physics/SphereCollider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::Reflect(FieldBinder& f) {
    Collider::Reflect(f);
    f("center", center);
    f("radius", radius, Range::AtLeast(0));
}

ColliderShape SphereCollider::BuildShape(Vector3 lossyScale) const {
    // Scale (1,-2,3) with radius 0.5 gives 1.5. Mirroring cannot make the radius negative, but the
    // centre keeps its sign.
    float scale = std::max({std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)});
    return {PhysicsShape::Sphere(std::fabs(radius) * scale), Vector3::Scale(center, lossyScale),
            Quaternion::identity()};
}

}  // namespace mega
