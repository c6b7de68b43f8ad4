#include "platform/core/Time.hpp"

#include <algorithm>

namespace mega {

void Time::BeginFrame(float unscaledDelta) {
    // The cap keeps a stall (a breakpoint, a slow load) from turning into a huge step.
    unscaledDeltaTime_ = std::min(unscaledDelta, maximumDeltaTime_);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;
    realtime_ += unscaledDelta;
    ++frameCount_;
}

void Time::BeginFixedStep() { inFixedStep_ = true; }

void Time::EndFixedStep() {
    fixedTime_ += fixedDeltaTime_;
    inFixedStep_ = false;
}

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    fixedDeltaTime_ = 0.02f;
    time_ = fixedTime_ = realtime_ = unscaledTime_ = 0;
    timeScale_ = 1;
    maximumDeltaTime_ = 1.f / 3.f;
    frameCount_ = 0;
    inFixedStep_ = false;
}

}  // namespace mega
