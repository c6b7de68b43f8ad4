#include "world/Shaker.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/TransformTweens.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Shaker);

void Shaker::Shake(float force, float duration) {
    // The completions read the fields, not copies: a shake started on top of a running one
    // makes both end on the newer rest pose.
    startPosition = transform().localPosition();
    DOShakePosition(transform(), duration, force, kVibrato, kRandomness, false, true).OnComplete([this] {
        transform().SetLocalPosition(startPosition);
    });
    startRotation = transform().localRotation();
    DOShakeRotation(transform(), duration, force, kVibrato, kRandomness, true).OnComplete([this] {
        transform().SetLocalRotation(startRotation);
    });
}

void Shaker::OnDestroy() { DOKill(transform()); }

void Shaker::Reflect(FieldBinder& f) {
    f("startPosition", startPosition);
    f("startRotation", startRotation);
}

}  // namespace mega
