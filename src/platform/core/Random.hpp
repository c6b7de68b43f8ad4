#pragma once
// The one seeded random source of a run: the same seed and the same input give the same match.
#include <cstdint>

#include "platform/core/Math.hpp"

namespace mega {

class Random {
public:
    static void InitState(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();

private:
    static uint64_t Next();
    static inline uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace mega
