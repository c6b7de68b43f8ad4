#pragma once
// The time each simulated frame took, in milliseconds, and the figures the report and the
// benchmarks print from it.
#include <cstddef>
#include <vector>

namespace mega {

class FrameTimes {
public:
    void Add(double ms) { ms_.push_back(ms); }
    void Reserve(std::size_t frames) { ms_.reserve(frames); }
    std::size_t count() const { return ms_.size(); }

    // All of these are 0 for no frames.
    double Mean() const;
    double Median() const;               // the middle value, or the mean of the two middle ones
    double Percentile(double p) const;   // nearest rank, p in [0, 1]

private:
    std::vector<double> ms_;
};

}  // namespace mega
