#pragma once
// The monster's kick, announced so that the player's camera can shake.
#include "platform/Component.hpp"
#include "platform/Event.hpp"
#include "platform/Ref.hpp"

namespace mega {

class EffectsPull;
class AudioManager;
class FightGlove;

class FightGloves : public Component {
public:
    Event<> Kicked;

    Ref<FightGlove> rightGlove;

    void Initialize(Ref<EffectsPull> effectsPull, Ref<AudioManager> audioManager);
    // Not called by game code: the stage binds it (for instance to an attack animation).
    void PlayKick();

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
