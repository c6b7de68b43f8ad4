/*
 * Plays the feedback of one kick, the effect at the glove's own position; the effect and sound
 * sources come from Initialize.
 */
#include "characters/FightGlove.hpp"

#include "effects/AudioManager.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Transform.hpp"
#include "platform/window/Haptics.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(FightGlove);

void FightGlove::Initialize(Ref<mega::EffectsPull> newEffectsPull, Ref<mega::AudioManager> newAudioManager) {
    effectsPull = std::move(newEffectsPull);
    audioManager = std::move(newAudioManager);
}

void FightGlove::Kick() {
    // Both sources are tested at every kick, so a glove that was never initialized still gives the
    // haptic.
    if (effectsPull.Exists()) effectsPull->PlayKickEffect(transform().position());
    if (audioManager.Exists()) audioManager->PlayBuildKick();
    Haptics::Play(HapticImpact::Heavy);
}

}  // namespace mega
