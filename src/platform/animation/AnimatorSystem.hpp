#pragma once
// Steps the scene's enabled animators once a frame after every Update and resumed sequence, so
// parameters and triggers set anywhere in the frame's game code take effect in the same frame.
#include <vector>

#include "platform/core/Scene.hpp"

namespace mega {

class Animator;

class AnimatorSystem : public SceneSystem {
public:
    explicit AnimatorSystem(Scene&) {}
    void Add(Animator& animator);
    void Remove(Animator& animator);
    int count() const { return static_cast<int>(animators_.size()); }
    void FrameStep(float deltaTime) override;

private:
    std::vector<Animator*> animators_;
};

}  // namespace mega
