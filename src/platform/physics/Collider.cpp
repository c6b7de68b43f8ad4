/*
 * Connects a collider component to its scene's PhysicsScene. Enabling adds it there, disabling
 * removes it from the system it points to, and the world bounds computed there also serve the
 * nearest-point query and the stage check.
 */
#include "platform/physics/Collider.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/FieldBinder.hpp"
#include "platform/core/StageLimits.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/PhysicsScene.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace mega {

Bounds Collider::bounds() const { return PhysicsScene::ShapeBounds(*this); }

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

Vector3 Collider::ClosestPointOnBounds(Vector3 position) const {
    Bounds b = bounds();
    Vector3 lo = b.min(), hi = b.max();
    // The clamp is against the axis-aligned world box, so for a turned or round shape the result
    // can lie off its real surface.
    return {std::clamp(position.x, lo.x, hi.x), std::clamp(position.y, lo.y, hi.y),
            std::clamp(position.z, lo.z, hi.z)};
}

void Collider::OnEnable() { scene().GetSystem<PhysicsScene>().Add(*this); }

void Collider::OnDisable() {
    // Without a system there is nothing to be removed from.
    if (system_) system_->Remove(*this);
}

void Collider::Reflect(FieldBinder& f) { f("isTrigger", isTrigger); }

// The broadphase and the navmesh hold the world's extent and no more.
void Collider::Validate(const StageCheck& check) const {
    const Bounds b = bounds();
    // The two extreme corners cover the whole box. The comparison is negated so that NaN fails
    // too, and each axis out of range is reported separately.
    for (Vector3 corner : {b.min(), b.max()})
        for (float axis : {corner.x, corner.y, corner.z})
            if (!(std::fabs(axis) <= StageLimits::kMaxWorldExtent)) {
                char what[128];
                std::snprintf(what, sizeof what, "the collider reaches %g, beyond the world's extent of %g on each axis",
                              static_cast<double>(axis), static_cast<double>(StageLimits::kMaxWorldExtent));
                check.Fail("", what);
            }
}

}  // namespace mega
