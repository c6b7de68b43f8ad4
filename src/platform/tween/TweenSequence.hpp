#pragma once
// A timeline of tweens and callbacks. Tweens added to a sequence leave the engine's own list:
// the sequence plays them (each starts when the timeline reaches it) and kills them with itself.
// Its own ease applies to the whole timeline and defaults to linear.
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Tween.hpp"

namespace mega {

class TweenSequence : public Tween {
public:
    TweenSequence();

    // At the current end of the timeline.
    TweenSequence& Append(Tween& tween);
    // At the start of the tween added last, so the two play together.
    TweenSequence& Join(Tween& tween);
    // At `time` seconds from the start of the timeline, which grows if needed.
    TweenSequence& Insert(float time, Tween& tween);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> callback);
    TweenSequence& InsertCallback(float time, std::function<void()> callback);

    int ChildCount() const { return static_cast<int>(items_.size()); }

protected:
    void Startup() override {}
    void Render(float t, int loop) override;
    void Reset() override;

private:
    friend class TweenEngine;
    struct Item {
        double time = 0;
        std::unique_ptr<Tween> tween;     // or
        std::function<void()> callback;
    };
    void Add(double time, Tween& tween);
    // Plays the timeline from `from` to `to` seconds: tweens whose span it touches move to
    // their time, callbacks passed going forward run.
    void Pass(double from, double to);
    void Extend(double end);

    std::vector<Item> items_;
    double lastStart_ = 0;
    double playhead_ = -1;  // before the start: callbacks at 0 run on the first update
    int lastLoop_ = 0;
};

}  // namespace mega
