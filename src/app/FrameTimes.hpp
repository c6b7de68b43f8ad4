#pragma once
// The time each simulated frame took, in milliseconds, and the figures the report and the
// benchmarks print from it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mega {

class FrameTimes {
public:
    // Every frame is kept up to this many (a few matches); beyond, a uniform sample of this many
    // stands for all of them, so a run of any length holds the same memory. The mean stays exact.
    static constexpr std::size_t kMaxSamples = 1 << 14;

    void Add(double ms);
    void Reserve(std::size_t frames) { ms_.reserve(std::min(frames, kMaxSamples)); }
    std::size_t count() const { return count_; }

    // All of these are 0 for no frames.
    double Mean() const;
    double Median() const;               // the middle value, or the mean of the two middle ones
    double Percentile(double p) const;   // nearest rank, p in [0, 1]

private:
    std::vector<double> ms_;
    std::size_t count_ = 0;
    double sum_ = 0;
    uint64_t state_ = 0x9E3779B97F4A7C15ull;  // its own numbers: never the game's random source
};

}  // namespace mega
