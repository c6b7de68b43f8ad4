/*
 * Turns a named animator event into a kick: Awake subscribes, OnAnimationEvent filters by name,
 * and PlayKick has the right glove play its feedback before telling the listeners of Kicked.
 * Initialize only passes the effect and sound sources on to that glove.
 */
#include "characters/FightGloves.hpp"

#include "characters/FightGlove.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(FightGloves);

void FightGloves::Initialize(Ref<EffectsPull> effectsPull, Ref<AudioManager> audioManager) {
    rightGlove->Initialize(std::move(effectsPull), std::move(audioManager));
}

void FightGloves::PlayKick() {
    rightGlove->Kick();
    Kicked.Invoke();
}

void FightGloves::Awake() {
    if (animator) animator->AnimationEvent.Subscribe(this, &FightGloves::OnAnimationEvent);
}

void FightGloves::OnDestroy() {
    // Undoes Awake's subscription, so the animator does not call into a destroyed component.
    if (animator) animator->AnimationEvent.Unsubscribe(this, &FightGloves::OnAnimationEvent);
}

void FightGloves::OnAnimationEvent(const std::string& name) {
    if (name == kickEvent) PlayKick();
}

void FightGloves::Reflect(FieldBinder& f) {
    f("rightGlove", rightGlove);
    f("animator", animator);
    f("kickEvent", kickEvent);
}

}  // namespace mega
