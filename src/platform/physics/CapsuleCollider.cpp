/*
 * Builds a capsule shape from fields that may lay it along any of the object's axes, by scaling an
 * upright capsule and turning it.
 */
#include "platform/physics/CapsuleCollider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::Reflect(FieldBinder& f) {
    Collider::Reflect(f);
    f("center", center);
    f("radius", radius, Range::AtLeast(0));
    f("height", height, Range::AtLeast(0));
    f("direction", direction);
}

ColliderShape CapsuleCollider::BuildShape(Vector3 lossyScale) const {
    const Vector3 s{std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)};
    // The world's capsules stand along y; other axes turn it over.
    int axis = std::clamp(direction, 0, 2);
    float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
    // The cross-section stays round, so the larger of the two cross scales wins: along x at scale
    // (2, 1, 3), radius 0.5 becomes 1.5 and height 2 becomes 4.
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::fabs(radius) * across;
    // The total height cannot be less than the two caps, so a shorter one becomes a sphere.
    float h = std::max(std::fabs(height) * along, 2 * r);
    Quaternion turn = axis == 0   ? Quaternion::Euler({0, 0, 90})
                      : axis == 2 ? Quaternion::Euler({90, 0, 0})
                                  : Quaternion::identity();
    return {PhysicsShape::Capsule(r, h), Vector3::Scale(center, lossyScale), turn};
}

}  // namespace mega
