#include "platform/animation/AnimatorSystem.hpp"

#include <algorithm>

#include "platform/animation/Animator.hpp"

namespace mega {

void AnimatorSystem::Add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), &animator), animators_.end());
}

// Advancing runs no game code, so the list cannot change underneath.
void AnimatorSystem::FrameStep(float deltaTime) {
    for (Animator* a : animators_) a->Advance(deltaTime);
}

}  // namespace mega
