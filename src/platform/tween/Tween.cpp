/*
 * Runs the clock of one tween. A frame's step and the jump of Complete both go through Goto, which
 * starts the tween once its delay has passed, works out the loop and the progress within it,
 * renders, and then fires the callbacks. The setters store a value and return the tween for
 * chaining. Killing and completing only set flags here; the object itself stays with its owner, so
 * a callback may kill its own tween.
 */
#include "platform/tween/Tween.hpp"

#include <cmath>
#include <limits>

#include "platform/tween/TweenEngine.hpp"

namespace mega {
namespace {
// Frame times summed over a tween drift a little from its float duration.
constexpr double kEndTolerance = 1e-5;
}  // namespace

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay_ = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    target_ = target;
    return *this;
}

Tween& Tween::SetTargetAlive(std::function<bool()> isAlive) {
    isAlive_ = std::move(isAlive);
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    onStart_ = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::Pause() {
    paused_ = true;
    return *this;
}

Tween& Tween::Play() {
    paused_ = false;
    return *this;
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete) Complete();
    killed_ = true;
}

void Tween::Complete() {
    if (killed_ || completed_) return;
    if (loops_ < 0) {
        // An endless tween completes at the end of the loop it is in.
        double local = std::max(0.0, elapsed_ - delay_);
        // With loops of 2 s and 5 s played past the delay, floor(2.5) is 2, so loops_ becomes 3
        // and the jump goes to 6 s.
        double loop = duration_ > 0 ? std::floor(local / duration_) : 0;
        loops_ = static_cast<int>(loop) + 1;
    }
    Goto(delay_ + duration_ * loops_);
}

float Tween::FullDuration() const {
    return static_cast<float>(delay_ + duration_ * (loops_ < 0 ? 1 : loops_));
}

bool Tween::SafeMode() const { return engine_ && engine_->safeMode(); }

void Tween::Goto(double time) {
    if (killed_ || (completed_ && !nested_)) return;
    elapsed_ = time > 0 ? time : 0;
    double local = elapsed_ - delay_;
    if (local < 0 && !started_) return;
    if (!started_) {
        started_ = true;
        Startup();
        if (onStart_) onStart_();
        if (killed_) return;
    }
    // A started tween that is moved back into its delay shows its start value.
    if (local < 0) local = 0;
    bool done = duration_ <= 0 || (loops_ > 0 && local >= duration_ * loops_ - kEndTolerance);
    int loop = 0;
    double t = 1;
    // Two yoyo loops end in loop 1, where t = 1 is mirrored to 0, so the tween finishes on its
    // start value.
    if (done) {
        loop = loops_ > 0 ? loops_ - 1 : 0;
    } else {
        loop = static_cast<int>(std::floor(local / duration_));
        t = (local - loop * duration_) / duration_;
    }
    if (loopType_ == LoopType::Yoyo && (loop & 1)) t = 1 - t;
    Render(static_cast<float>(t), loop);
    if (onUpdate_ && !killed_) onUpdate_();
    if (done && !completed_ && !killed_) {
        completed_ = true;
        if (onComplete_) onComplete_();
    }
}

// engine_ and isSequence_ are left alone: Spawn sets the first again, and the second is fixed at
// construction.
void Tween::Reset() {
    target_ = nullptr;
    isAlive_ = nullptr;
    onStart_ = onUpdate_ = onComplete_ = nullptr;
    delay_ = duration_ = elapsed_ = 0;
    loops_ = 1;
    loopType_ = LoopType::Restart;
    ease_ = kDefaultEase;
    started_ = completed_ = killed_ = paused_ = nested_ = false;
}

}  // namespace mega
