#include "characters/FightGloves.hpp"

#include "characters/FightGlove.hpp"
#include "platform/ComponentRegistry.hpp"
#include "platform/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(FightGloves);

void FightGloves::Initialize(Ref<EffectsPull> effectsPull, Ref<AudioManager> audioManager) {
    rightGlove->Initialize(std::move(effectsPull), std::move(audioManager));
}

void FightGloves::PlayKick() {
    rightGlove->Kick();
    Kicked.Invoke();
}

void FightGloves::Reflect(FieldBinder& f) { f("rightGlove", rightGlove); }

}  // namespace mega
