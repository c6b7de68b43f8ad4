#pragma once
// The built-in player for --autoplay: presses Play, steers the monster, presses Next.
#include <cstdint>

#include "platform/core/Math.hpp"

namespace mega {

class Scene;

class AutoplayDriver {
public:
    explicit AutoplayDriver(uint64_t seed);
    // pressNext: go on to the next stage after the results (false: stay on the results).
    void BeforeFrame(Scene& scene, double now, bool pressNext);

private:
    bool ClickIfClickable(Scene& scene, const char* name);
    void Steer(Scene& scene, double now);
    uint64_t state_;
    double menuSince_ = -1;
    double resultsSince_ = -1;
    double nextTurn_ = 0;
    Vector2 heading_;
    float NextFloat();
};

}  // namespace mega
