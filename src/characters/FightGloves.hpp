#pragma once
// The monster's kick, announced so that the player's camera can shake.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class EffectsPull;
class AudioManager;
class FightGlove;
class Animator;

class FightGloves : public Component {
public:
    Event<> Kicked;

    Ref<FightGlove> rightGlove;
    // Where the stage binds the kick: this animator event plays it (no animator, no kicks).
    Ref<mega::Animator> animator;
    std::string kickEvent = "Kick";

    void Initialize(Ref<EffectsPull> effectsPull, Ref<AudioManager> audioManager);
    void PlayKick();

    void Awake() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

private:
    void OnAnimationEvent(const std::string& name);
};

}  // namespace mega
