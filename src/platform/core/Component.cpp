/*
 * Keeps a component's OnEnable and OnDisable calls paired as its own flag changes, and hands its
 * timed sequences to the scene that runs them.
 */
#include "platform/core/Component.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

Scene& Component::scene() const { return gameObject_->scene(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (destroyed_ || !awoken_ || !gameObject_->activeInHierarchy()) return;
    // enabledCalled_ flips before the callback, so a SetEnabled made inside OnEnable or OnDisable
    // sees the new state and the calls still alternate.
    if (enabled && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

void Component::StartSequence(Sequence sequence) {
    if (!sequence.Valid() || destroyed_ || !gameObject_->activeInHierarchy()) return;
    scene().RunSequence(*this, sequence.Release());
}

void Component::StopAllSequences() { scene().StopSequences(*this); }

}  // namespace mega
