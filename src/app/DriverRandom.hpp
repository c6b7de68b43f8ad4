#pragma once
// The autoplay driver's own random numbers, so that driving never shifts the game's draws.
#include <cstdint>

namespace mega {

class DriverRandom {
public:
    explicit DriverRandom(uint64_t seed) : state_(seed * 2654435761u + 1) {}

    // [0, 1], in steps of 1/9999.
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<float>(state_ % 10000) / 9999.f;
    }

private:
    uint64_t state_;
};

}  // namespace mega
