#include "app/FrameTimes.hpp"

#include <algorithm>

namespace mega {

// Reservoir sampling: once full, the n-th frame replaces a random kept one with chance
// kMaxSamples / n, which keeps every frame equally likely to be in the sample.
void FrameTimes::Add(double ms) {
    ++count_;
    sum_ += ms;
    if (ms_.size() < kMaxSamples) {
        ms_.push_back(ms);
        return;
    }
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    if (std::size_t slot = state_ % count_; slot < kMaxSamples) ms_[slot] = ms;
}

double FrameTimes::Mean() const { return count_ == 0 ? 0 : sum_ / static_cast<double>(count_); }

double FrameTimes::Median() const {
    if (ms_.empty()) return 0;
    std::vector<double> v = ms_;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double FrameTimes::Percentile(double p) const {
    if (ms_.empty()) return 0;
    std::vector<double> v = ms_;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace mega
