/*
 * Runs one pedestrian that can be killed and used again. Initialize either starts the walk at once
 * or plays a jump first, and both ways end in StartWalking, which wakes the AI and stores the
 * effects pool and the emoji setting. Hits go through OnDamage into Health; OnHealthIsOver then
 * pays and shows the kill, but leaves it to the subscribers of Deaded to move or destroy the
 * object. Update separately times the emojis.
 */
#include "population/Stickman.hpp"

#include "characters/BaseCharacter.hpp"
#include "characters/CameraVisibilityChecker.hpp"
#include "effects/AudioManager.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/TransformTweens.hpp"
#include "platform/tween/Tween.hpp"
#include "population/StickmanAI.hpp"
#include "world/Destructible.hpp"
#include "world/DestructionReward.hpp"
#include "world/Health.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Stickman);

namespace {
constexpr float kJumpSpread = 4;     // how far out of the building a minor stickman lands
constexpr float kJumpHeight = 6;
constexpr float kJumpSeconds = 1.2f;
}  // namespace

void Stickman::Awake() {
    // A random first wait keeps stickmen created together from showing their emojis in step.
    currentTimer = Random::Range(emojiCooldownMin, emojiCooldownMax);
    health->HealthIsOver.Subscribe(this, &Stickman::OnHealthIsOver);
    destructible->CharacterDamaged.Subscribe(this, &Stickman::OnDamage);
    stickmanAI->Deactivate();
}

void Stickman::Initialize(Ref<EffectsPull> pull, Ref<AudioManager> audio, bool withJump, bool emoji) {
    audioManager = std::move(audio);
    // Without a jump everything is set within this call; with one, the walk, the pool and the
    // emoji setting wait for the landing 1.2 seconds later.
    if (!withJump) {
        StartWalking(std::move(pull), emoji);
        return;
    }
    Transform& t = transform();
    float dx = Random::Range(-kJumpSpread, kJumpSpread);
    float dz = Random::Range(-kJumpSpread, kJumpSpread);
    Ref<Stickman> self(this);
    // Up to 4 units on each axis, so a diagonal jump lands at most about 5.7 units away.
    DOJump(t, t.position() + Vector3(dx, 0, dz), kJumpHeight, 1, kJumpSeconds)
        .SetEase(Ease::Linear)
        .OnComplete([self, pull, emoji] {
            // The jump's callback can find the stickman gone, so it goes through a Ref and tests
            // it.
            if (self) self->StartWalking(pull, emoji);
        });
}

void Stickman::StartWalking(Ref<EffectsPull> pull, bool emoji) {
    stickmanAI->Activate();
    withEmoji = emoji;
    effectsPull = std::move(pull);
}

void Stickman::OnDamage(BaseCharacter& damager, float damage, const Collision& /*hit*/, DamageType damageType) {
    if (damageType == DamageType::Main) damager.PlayAnimation(BaseCharacter::AnimationType::GroundAttack);
    health->ToDamage(damager, damage);
}

void Stickman::OnHealthIsOver(BaseCharacter& lastHitter) {
    destructionReward->Reward(lastHitter, EarningSource::Stickmen);
    Vector3 at = currentTransform->position();
    // A stickman killed during its jump has no pool yet, while the sound board is already stored,
    // so each is tested on its own.
    if (effectsPull) effectsPull->PlayStickmanDstructionEffect(at);
    if (audioManager) audioManager->PlayEat();
    if (effectsPull) effectsPull->PlayCountShower(at, 1.5f, destructionReward->Experience(), 0.01f, 0.02f);
    // The walk is off while subscribers handle the death, since one of them may put this same
    // stickman somewhere else.
    stickmanAI->Deactivate();
    Deaded.Invoke(*currentTransform);
    stickmanAI->Activate();
    // Refills the hit points because the same object may live on after being moved; otherwise it
    // would return with none.
    health->hp = health->startHp;
}

void Stickman::Update() {
    if (!withEmoji) return;
    currentTimer -= Time::deltaTime();
    // An expired timer stays expired until a draw succeeds. At the default chance of 0.2 that
    // takes about five frames on average, after which a new wait of 5 to 15 seconds is drawn.
    if (currentTimer > 0) return;
    // Below the chance the draw simply repeats next frame.
    if (Random::Range(0.f, 1.f) > emojiChance) return;
    if (effectsPull) effectsPull->PlayEmojiEffect(&transform());
    currentTimer = Random::Range(emojiCooldownMin, emojiCooldownMax);
}

void Stickman::OnDestroy() {
    DOKill(transform());
    if (health) health->HealthIsOver.Unsubscribe(this, &Stickman::OnHealthIsOver);
    if (destructible) destructible->CharacterDamaged.Unsubscribe(this, &Stickman::OnDamage);
}

void Stickman::Reflect(FieldBinder& f) {
    f("health", health);
    f("destructionReward", destructionReward);
    f("destructible", destructible);
    f("currentTransform", currentTransform);
    f("stickmanAI", stickmanAI);
    f("cameraVisibilityChecker", cameraVisibilityChecker);
    f("emojiCooldownMin", emojiCooldownMin);
    f("emojiCooldownMax", emojiCooldownMax);
    f("emojiChance", emojiChance);
}

}  // namespace mega
