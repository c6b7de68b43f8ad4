#pragma once
// A short shake of an object's local position and rotation (the player's camera on a heavy
// blow). Each shake puts the object back on the pose recorded by the latest Shake.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mega {

class Shaker : public Component {
public:
    static constexpr int kVibrato = 10;
    static constexpr float kRandomness = 90.f;

    Vector3 startPosition;
    Quaternion startRotation;

    void Shake(float force, float duration);

    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
