#include "world/BuildingDestructionEffector.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/TransformTweens.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(BuildingDestructionEffector);

void BuildingDestructionEffector::Awake() {
    startRotation = transform().rotation();
    startYPosition = transform().position().y;
}

void BuildingDestructionEffector::Shake() {
    DOShakePosition(transform(), kHitShakeDuration, kHitShakePositionStrength, kVibrato, kRandomness, false, true);
    DOShakeRotation(transform(), kHitShakeDuration, kHitShakeRotationStrength, kVibrato, kRandomness, true)
        .OnComplete([this] { transform().SetRotation(startRotation); });
}

void BuildingDestructionEffector::FlyAway() {
    DOMoveY(transform(), kFlyHeight, kFlyDuration);
    DOShakeRotation(transform(), kFlyDuration, kFlyShakeStrength, kVibrato, kRandomness, true);
}

// The drop below ground is a tween of no length, so it lands in the same tween update as the
// rise, which starts from it (tweens start in creation order).
void BuildingDestructionEffector::ToLand() {
    DOMoveY(transform(), kLandStartHeight, 0);
    DOMoveY(transform(), startYPosition, kLandDuration);
    DOShakeRotation(transform(), kLandDuration, kLandShakeStrength, kVibrato, kRandomness, true)
        .OnComplete([this] { transform().SetRotation(startRotation); });
}

void BuildingDestructionEffector::OnDestroy() { DOKill(transform()); }

// Both fields are recorded at creation, so the stage has nothing to set.
void BuildingDestructionEffector::Reflect(FieldBinder&) {}

}  // namespace mega
