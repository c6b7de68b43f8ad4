/*
 * Takes a foot unit from its landing to its death. Awake hooks the damage and health events and
 * holds the AI still; Initialize plays the landing jump, whose end hands over the effects pool and
 * wakes the AI. A hit passes through OnDamage into Health, and when the hit points run out
 * OnHealthIsOver pays the reward, shows the kill, reports it through Deaded and destroys the
 * object.
 */
#include "population/ShooterNPCController.hpp"

#include "characters/BaseCharacter.hpp"
#include "characters/CameraVisibilityChecker.hpp"
#include "effects/AudioManager.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/TransformTweens.hpp"
#include "platform/tween/Tween.hpp"
#include "population/ShooterNPCAI.hpp"
#include "world/Destructible.hpp"
#include "world/DestructionReward.hpp"
#include "world/Health.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(ShooterNPCController);

namespace {
constexpr float kLandingSpread = 2;
constexpr float kLandingHeight = 2;
constexpr float kLandingSeconds = 0.6f;
}  // namespace

// health, destructible and shooterNPCAI must be bound before this runs, as they are used without a
// test.
void ShooterNPCController::Awake() {
    health->HealthIsOver.Subscribe(this, &ShooterNPCController::OnHealthIsOver);
    destructible->CharacterDamaged.Subscribe(this, &ShooterNPCController::OnDamage);
    shooterNPCAI->Deactivate();
}

void ShooterNPCController::Initialize(Ref<EffectsPull> pull, Ref<AudioManager> audio) {
    // Stored at once, unlike the pool, so a kill in mid-jump can still be heard.
    audioManager = std::move(audio);
    Transform& t = transform();
    float dx = Random::Range(-kLandingSpread, kLandingSpread);
    float dz = Random::Range(-kLandingSpread, kLandingSpread);
    Ref<ShooterNPCController> self(this);
    // The landing point lies up to 2 units away on x and on z at the same height: from (10, 0, 5),
    // draws of 1.5 and -1 give (11.5, 0, 4).
    DOJump(t, t.position() + Vector3(dx, 0, dz), kLandingHeight, 1, kLandingSeconds)
        .SetEase(Ease::Linear)
        .OnComplete([self, pull] {
            if (!self) return;
            self->effectsPull = pull;
            self->shooterNPCAI->Activate();
        });
}

void ShooterNPCController::SetTarget(Ref<Transform> target) { shooterNPCAI->SetTarget(std::move(target)); }

void ShooterNPCController::OnDamage(BaseCharacter& damager, float damage, const Collision& /*hit*/,
                                    DamageType damageType) {
    // Only a Main hit makes the attacker play its ground attack; the other kinds still cost hit
    // points below.
    if (damageType == DamageType::Main) damager.PlayAnimation(BaseCharacter::AnimationType::GroundAttack);
    health->ToDamage(damager, damage);
}

void ShooterNPCController::OnHealthIsOver(BaseCharacter& lastHitter) {
    destructionReward->Reward(lastHitter, EarningSource::Units);
    Vector3 at = currentTransform->position();
    // A unit finished during its landing jump has no effects pool yet: it goes without a show.
    if (effectsPull) {
        effectsPull->PlayStickmanDstructionEffect(at);
        effectsPull->PlayCountShower(at, 1.5f, destructionReward->Experience(), 0.01f, 0.02f);
    }
    // Comes before Destroy, so subscribers receive the transform of a unit not yet handed over for
    // removal.
    Deaded.Invoke(*currentTransform);
    if (audioManager) audioManager->PlayEat();
    scene().Destroy(gameObject());
    health->hp = health->startHp;
}

void ShooterNPCController::OnDestroy() {
    // Stops a landing jump that is still running, which would otherwise go on driving a transform
    // that is going away.
    DOKill(transform());
    if (health) health->HealthIsOver.Unsubscribe(this, &ShooterNPCController::OnHealthIsOver);
    if (destructible) destructible->CharacterDamaged.Unsubscribe(this, &ShooterNPCController::OnDamage);
}

void ShooterNPCController::Reflect(FieldBinder& f) {
    f("health", health);
    f("destructionReward", destructionReward);
    f("destructible", destructible);
    f("currentTransform", currentTransform);
    f("shooterNPCAI", shooterNPCAI);
    f("cameraVisibilityChecker", cameraVisibilityChecker);
}

}  // namespace mega
