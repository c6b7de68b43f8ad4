/*
 * Each await_suspend records in the suspended coroutine's promise which kind of wait it is, the
 * first frame allowed for resuming (the one after the current) and, for timed waits, the end time
 * on the scaled or unscaled clock.
 */
#include "platform/core/Sequence.hpp"

#include "platform/core/Time.hpp"

namespace mega {

void WaitForSeconds::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.waitKind = WaitKind::GameSeconds;
    p.resumeAt = Time::time() + seconds;
    p.readyFrame = Time::frameCount() + 1;
}

void WaitForSecondsRealtime::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.waitKind = WaitKind::RealSeconds;
    p.resumeAt = Time::unscaledTime() + seconds;
    p.readyFrame = Time::frameCount() + 1;
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.waitKind = WaitKind::Frame;
    p.readyFrame = Time::frameCount() + 1;
}

}  // namespace mega
