/*
 * Plays child tweens and callbacks along one timeline, each stored with its start time in seconds.
 * The builder methods place items and lengthen the sequence to fit. Render turns eased progress
 * into a time and has Pass play the stretch from the playhead to it, so each update resumes where
 * the last stopped.
 */
#include "platform/tween/TweenSequence.hpp"

#include <algorithm>

#include "platform/tween/TweenEngine.hpp"

namespace mega {

TweenSequence::TweenSequence() : Tween(true) { SetEase(Ease::Linear); }

TweenSequence& TweenSequence::Append(Tween& tween) {
    Add(durationSeconds(), tween);
    return *this;
}

TweenSequence& TweenSequence::Join(Tween& tween) {
    Add(lastStart_, tween);
    return *this;
}

TweenSequence& TweenSequence::Insert(float time, Tween& tween) {
    Add(time > 0 ? time : 0, tween);
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    if (seconds > 0) SetDuration(durationSeconds() + seconds);
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(static_cast<float>(durationSeconds()), std::move(callback));
}

TweenSequence& TweenSequence::InsertCallback(float time, std::function<void()> callback) {
    Item item;
    item.time = time > 0 ? time : 0;
    item.callback = std::move(callback);
    Extend(item.time);
    items_.push_back(std::move(item));
    return *this;
}

// When there is no engine or it yields no tween, nothing changes, so a later Join still lines up
// with the last tween taken.
void TweenSequence::Add(double time, Tween& tween) {
    if (!engine_) return;
    std::unique_ptr<Tween> owned = engine_->TakeForSequence(tween, *this);
    if (!owned) return;
    lastStart_ = time;
    Extend(time + owned->FullDuration());
    Item item;
    item.time = time;
    item.tween = std::move(owned);
    items_.push_back(std::move(item));
}

void TweenSequence::Extend(double end) {
    if (end > durationSeconds()) SetDuration(end);
}

void TweenSequence::Render(float t, int loop) {
    const double length = durationSeconds();
    const double now = EaseEvaluate(ease(), t) * length;
    // With Restart, length 2 and the playhead at 1.8, a new loop at 0.3 passes 1.8 to 2, then -1
    // to 0.3, so callbacks at 0 run again.
    if (loop != lastLoop_) {
        // Finish the loop that ended before playing into the new one.
        bool wasForward = loopType_ == LoopType::Restart || (lastLoop_ & 1) == 0;
        double edge = wasForward ? length : 0;
        Pass(playhead_, edge);
        playhead_ = loopType_ == LoopType::Restart ? -1 : edge;
        lastLoop_ = loop;
    }
    Pass(playhead_, now);
    playhead_ = now;
}

void TweenSequence::Pass(double from, double to) {
    const double lo = std::min(from, to), hi = std::max(from, to);
    const size_t count = items_.size();  // callbacks may add items; they wait for the next pass
    for (size_t i = 0; i < count && !IsKilled(); ++i) {
        const double start = items_[i].time;
        if (!items_[i].tween) {
            // Exclusive start and inclusive end: a callback on the boundary between two forward
            // passes runs once, and a backward pass runs none.
            if (from < start && start <= to) {
                // Copied because the callback may add items, and a growing vector would move the
                // function while it runs.
                auto callback = items_[i].callback;
                if (callback) callback();
            }
            continue;
        }
        Tween& child = *items_[i].tween;
        if (child.IsKilled()) continue;
        if (SafeMode() && !child.TargetAlive()) {
            child.killed_ = true;
            continue;
        }
        const double end = start + child.FullDuration();
        if (hi < start || lo > end) continue;
        if (to < start && !child.IsStarted()) continue;
        // The clamp finishes a child the update jumps past: with start 2 and length 1, a pass to
        // 3.4 sends it to 1.
        child.Goto(std::clamp(to - start, 0.0, end - start));
    }
}

void TweenSequence::Reset() {
    Tween::Reset();
    SetEase(Ease::Linear);
    items_.clear();
    lastStart_ = 0;
    playhead_ = -1;
    lastLoop_ = 0;
}

}  // namespace mega
