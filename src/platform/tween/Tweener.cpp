/*
 * Runs the two stored functions at startup and on each render, skipping an empty one; Reset drops
 * both along with whatever they captured.
 */
#include "platform/tween/Tweener.hpp"

namespace mega {

void Tweener::Setup(float duration, StartupFn startup, ApplyFn apply) {
    // Negative and NaN durations both become 0.
    SetDuration(duration > 0 ? duration : 0);
    startup_ = std::move(startup);
    apply_ = std::move(apply);
}

void Tweener::Startup() {
    if (startup_) startup_();
}

void Tweener::Render(float t, int) {
    if (apply_) apply_(EaseEvaluate(ease(), t));
}

void Tweener::Reset() {
    Tween::Reset();
    startup_ = nullptr;
    apply_ = nullptr;
}

}  // namespace mega
