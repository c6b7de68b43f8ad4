#pragma once
// A decorative turn driven by the physics step: the rotation is the unit quaternion of
// (x, y, z flags, timer) while the timer runs from 2 down to -2, then starts again.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mega {

class Rotator : public Component {
public:
    static constexpr float kTimerStart = 2.f;
    static constexpr float kTimerEnd = -2.f;

    float speed = 1;
    bool x = false;
    bool y = false;
    bool z = false;
    float timer = kTimerStart;

    // The rotation for the current flags and timer.
    Quaternion CurrentRotation() const;

    void FixedUpdate() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
