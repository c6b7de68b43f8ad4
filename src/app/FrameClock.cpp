#include "app/FrameClock.hpp"

#include <algorithm>
#include <cmath>

namespace mega {
namespace {
// How early (in frames) a frame may be taken; the time is paid back from the next call.
constexpr double kEarlyFraction = 0.25;
}  // namespace

FrameClock::FrameClock(double step, double maxRealDelta) : step_(step), maxRealDelta_(maxRealDelta) {}

int FrameClock::Advance(double realSeconds) {
    if (!(realSeconds > 0)) return 0;  // also NaN: a clock that went backwards brings nothing
    carried_ += std::min(realSeconds, maxRealDelta_);
    const int frames = static_cast<int>(std::floor(carried_ / step_ + kEarlyFraction));
    carried_ -= frames * step_;
    return frames;
}

}  // namespace mega
