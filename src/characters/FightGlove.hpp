#pragma once
// The glove that kicks: effect and sound when it has them, a heavy haptic always.
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class EffectsPull;
class AudioManager;

class FightGlove : public Component {
public:
    // Set only by Initialize; the player's monster never gets them.
    Ref<mega::EffectsPull> effectsPull;
    Ref<mega::AudioManager> audioManager;

    void Initialize(Ref<mega::EffectsPull> newEffectsPull, Ref<mega::AudioManager> newAudioManager);
    void Kick();
};

}  // namespace mega
