#pragma once
// One running animation of the tween engine: its timing (delay, duration, loops, ease), its
// target key and its callbacks. Tweener animates a value; TweenSequence plays other tweens on a
// timeline. The engine owns every tween: a Tween& stays valid until the tween completes or is
// killed, after which the engine reuses or frees it.
#include <functional>

#include "platform/tween/TweenEase.hpp"

namespace mega {

class TweenEngine;
class TweenSequence;

enum class LoopType { Restart, Yoyo };

class Tween {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops < 0 plays forever; a tween of zero duration plays once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The object the tween animates, by address: Kill(target) finds it by this key.
    Tween& SetTarget(const void* target);
    // In safe mode a tween whose target reports false here is killed without completing.
    Tween& SetTargetAlive(std::function<bool()> isAlive);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& Pause();
    Tween& Play();

    // Ends the tween; with `complete` it first jumps to its end and runs OnComplete.
    void Kill(bool complete = false);
    // Jumps to the end (the last loop's end for endless loops) and runs OnComplete.
    void Complete();

    const void* target() const { return target_; }
    Ease ease() const { return ease_; }
    float delay() const { return static_cast<float>(delay_); }
    float duration() const { return static_cast<float>(duration_); }  // one loop
    int loops() const { return loops_; }
    // Delay plus every loop; endless loops count once.
    float FullDuration() const;
    float Elapsed() const { return static_cast<float>(elapsed_); }  // delay included
    bool IsStarted() const { return started_; }
    bool IsComplete() const { return completed_; }
    bool IsKilled() const { return killed_; }
    bool IsActive() const { return !killed_ && !(completed_ && !nested_); }
    bool IsPlaying() const { return IsActive() && !paused_; }
    bool IsNested() const { return nested_; }
    bool IsSequence() const { return isSequence_; }

protected:
    explicit Tween(bool isSequence) : isSequence_(isSequence) {}
    // Runs once, when the delay has passed: value tweens read their start value here.
    virtual void Startup() = 0;
    // Shows linear progress t (0..1) of loop number `loop` (already mirrored for yoyo loops).
    virtual void Render(float t, int loop) = 0;
    // Back to a fresh state before the engine reuses the object.
    virtual void Reset();
    bool TargetAlive() const { return !isAlive_ || isAlive_(); }
    bool SafeMode() const;
    void SetDuration(double seconds) { duration_ = seconds; }
    double durationSeconds() const { return duration_; }

private:
    friend class TweenEngine;
    friend class TweenSequence;
    // Moves to `time` seconds since the tween began (delay included).
    void Goto(double time);
    void Advance(double dt) { Goto(elapsed_ + dt); }

    TweenEngine* engine_ = nullptr;
    const void* target_ = nullptr;
    std::function<bool()> isAlive_;
    std::function<void()> onStart_, onUpdate_, onComplete_;
    double delay_ = 0;
    double duration_ = 0;
    double elapsed_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = kDefaultEase;
    bool isSequence_;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool paused_ = false;
    bool nested_ = false;
};

}  // namespace mega
