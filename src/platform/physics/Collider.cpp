#include "platform/physics/Collider.hpp"

#include <algorithm>

#include "platform/core/FieldBinder.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/PhysicsScene.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace mega {

Bounds Collider::bounds() const { return PhysicsScene::ShapeBounds(*this); }

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

Vector3 Collider::ClosestPointOnBounds(Vector3 position) const {
    Bounds b = bounds();
    Vector3 lo = b.min(), hi = b.max();
    return {std::clamp(position.x, lo.x, hi.x), std::clamp(position.y, lo.y, hi.y),
            std::clamp(position.z, lo.z, hi.z)};
}

void Collider::OnEnable() { scene().GetSystem<PhysicsScene>().Add(*this); }

void Collider::OnDisable() {
    if (system_) system_->Remove(*this);
}

void Collider::Reflect(FieldBinder& f) { f("isTrigger", isTrigger); }

}  // namespace mega
