#pragma once
// Sinks an object into the ground, now or after a delay (the rubble rocks). A new delay
// restarts the wait and stops a sinking under way where it is.
#include "platform/core/Component.hpp"

namespace mega {

class ToUndergroundEffector : public Component {
public:
    static constexpr float kUndergroundHeight = -10.f;
    static constexpr float kSinkDuration = 2.f;
    static constexpr float kShakeDuration = 6.f;
    static constexpr float kShakeStrength = 90.f;
    static constexpr int kShakeVibrato = 10;
    static constexpr float kShakeRandomness = 90.f;

    float currentTimer = 0;
    bool isTimer = false;

    void ToUnderground();
    void ToUnderground(float delay);

    void Update() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
