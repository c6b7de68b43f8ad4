/*
 * Turns its object in each late update to face the weighted mean position of its sources, or only
 * the horizontal part of that direction when yawOnly is set.
 */
#include "platform/animation/AimConstraint.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(AimConstraint);

void ConstraintSource::Reflect(FieldBinder& f) {
    f("sourceTransform", sourceTransform);
    f("weight", weight);
}

void AimConstraint::RemoveSource(int index) {
    if (index >= 0 && index < sourceCount()) sources.erase(sources.begin() + index);
}

void AimConstraint::LateUpdate() {
    if (!constraintActive) return;
    Vector3 sum;
    float total = 0;
    for (auto& s : sources) {
        // Leaving out unset sources and weights of zero or less keeps the total positive. Weights
        // 1 and 3 at x = 0 and x = 4 give a mean of x = 3.
        if (!s.sourceTransform || s.weight <= 0) continue;
        sum += s.sourceTransform->position() * s.weight;
        total += s.weight;
    }
    // Without a usable source the last rotation stays, and the division below is never by zero.
    if (total <= 0) return;
    Vector3 dir = sum / total - transform().position();
    if (yawOnly) dir.y = 0;
    // A direction shorter than 0.0001 gives no heading, so the rotation is kept. With yawOnly this
    // also covers a target straight above or below.
    if (dir.SqrMagnitude() > 1e-8f) transform().SetRotation(Quaternion::LookRotation(dir));
}

void AimConstraint::Reflect(FieldBinder& f) {
    f("sources", sources);
    f("constraintActive", constraintActive);
    f("yawOnly", yawOnly);
}

}  // namespace mega
