#pragma once
// The motion of a building's body: a short shake at every hit, the flight into the sky at the
// collapse, and the rise out of the ground when it returns. It moves its own transform.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mega {

class BuildingDestructionEffector : public Component {
public:
    static constexpr int kVibrato = 10;
    static constexpr float kRandomness = 90.f;
    static constexpr float kHitShakeDuration = 0.15f;
    static constexpr float kHitShakePositionStrength = 0.5f;
    static constexpr float kHitShakeRotationStrength = 5.f;
    static constexpr float kFlyHeight = 160.f;
    static constexpr float kFlyDuration = 4.f;
    static constexpr float kFlyShakeStrength = 5.f;
    static constexpr float kLandStartHeight = -40.f;
    static constexpr float kLandDuration = 1.f;
    static constexpr float kLandShakeStrength = 1.25f;

    Quaternion startRotation;  // world rotation at creation; every shake ends on it
    float startYPosition = 0;  // world height at creation; a returning building rises to it

    void Shake();
    void FlyAway();
    void ToLand();

    void Awake() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
