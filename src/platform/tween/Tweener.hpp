#pragma once
// A tween that animates one value. The engine's builders give it two steps: `startup` reads
// the start value when the delay has passed (so a tween queued behind another starts from where
// that one left the value), `apply` writes the value for an eased progress.
#include <functional>

#include "platform/tween/Tween.hpp"

namespace mega {

class Tweener : public Tween {
public:
    using StartupFn = std::function<void()>;
    using ApplyFn = std::function<void(float eased)>;

    Tweener() : Tween(false) {}
    void Setup(float duration, StartupFn startup, ApplyFn apply);

protected:
    void Startup() override;
    void Render(float t, int loop) override;
    void Reset() override;

private:
    StartupFn startup_;
    ApplyFn apply_;
};

}  // namespace mega
