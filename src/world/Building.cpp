/*
 * Takes a building through a loop of standing, fallen and standing again. Awake hooks it to the
 * events of the components it refers to. A hit arrives in OnDamage, which passes the damage to
 * health, and health's HealthIsOver event brings control back to OnHealthIsOver. That disables
 * destructible and sets isColldown; Update then counts currentTimer down until Return undoes both.
 * isShow, kept by the visibility events, can hold the return back. References are tested before
 * use, so a missing one skips the steps that need it.
 */
#include "world/Building.hpp"

#include "characters/BaseCharacter.hpp"
#include "characters/CameraVisibilityChecker.hpp"
#include "characters/CharacterAnimationManager.hpp"
#include "effects/AudioManager.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/window/Haptics.hpp"
#include "population/StickmansGenerator.hpp"
#include "world/BuildingDestructionEffector.hpp"
#include "world/Destructible.hpp"
#include "world/DestructionReward.hpp"
#include "world/Health.hpp"
#include "world/KnocksBackOnImpact.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Building);

int Building::StickmansCount(Type type) {
    switch (type) {
        case Type::OneStory: return 5;
        case Type::NineStory: return 7;
        case Type::Skyscraper: return 9;
    }
    // There is no default case, so a new Type without a case of its own lets out nobody.
    return 0;
}

// The camera is handed on to the visibility checker and not kept here. The component references
// must already be set, since a missing one silently loses its number.
void Building::Initialize(int startHp, int moneyReward, int experienceReward, Ref<Camera> mainCamera,
                          Ref<mega::AudioManager> newAudioManager, Ref<mega::EffectsPull> newEffectsPull,
                          Ref<mega::StickmansGenerator> newStickmansGenerator) {
    audioManager = std::move(newAudioManager);
    effectsPull = std::move(newEffectsPull);
    stickmansGenerator = std::move(newStickmansGenerator);
    if (health.Exists()) health->SetHP(startHp);
    if (cameraVisibilityChecker.Exists()) cameraVisibilityChecker->Initialize(std::move(mainCamera));
    // The callee takes experience first, the reverse of this method's order. Both are ints, so a
    // swap would still compile.
    if (destructionReward.Exists()) destructionReward->SetDestructionReward(experienceReward, moneyReward);
}

void Building::Awake() {
    // Overwrites any currentTimer set earlier, so the first collapse waits the full cooldownTime.
    currentTimer = cooldownTime;
    // The warning stops nothing. The collider, the visibility checker and the knock-back are not
    // reported when absent.
    if (!health.Exists() || !destructible.Exists() || !destructionReward.Exists() ||
        !buildingDestructionEffector.Exists())
        Debug::LogWarning("Building '" + gameObject().name() + "': health, destructible, reward or effector missing");
    if (health.Exists()) health->HealthIsOver.Subscribe(this, &Building::OnHealthIsOver);
    if (destructible.Exists()) destructible->CharacterDamaged.Subscribe(this, &Building::OnDamage);
    // Without a checker isShow keeps its value, false by default, and the building returns as soon
    // as the cooldown ends.
    if (cameraVisibilityChecker.Exists()) {
        cameraVisibilityChecker->Hided.Subscribe(this, &Building::OnHide);
        cameraVisibilityChecker->Showed.Subscribe(this, &Building::OnShow);
    }
}

// Mirrors the subscriptions in Awake pair by pair, so that the events do not call into a destroyed
// building. A new subscription there needs its partner here.
void Building::OnDestroy() {
    if (health.Exists()) health->HealthIsOver.Unsubscribe(this, &Building::OnHealthIsOver);
    if (destructible.Exists()) destructible->CharacterDamaged.Unsubscribe(this, &Building::OnDamage);
    if (cameraVisibilityChecker.Exists()) {
        cameraVisibilityChecker->Hided.Unsubscribe(this, &Building::OnHide);
        cameraVisibilityChecker->Showed.Unsubscribe(this, &Building::OnShow);
    }
}

void Building::OnDamage(BaseCharacter& damager, float damage, const Collision& hit, DamageType damageType) {
    // A building that lies destroyed ignores every hit.
    if (!destructible.Exists() || !destructible->enabled() || !health.Exists()) return;
    // A hit without contact points (made in code) is shown at the building itself.
    const Vector3 point = hit.contactCount() > 0 ? hit.GetContact(0).point : transform().position();
    PlayDamageEffect(point);
    if (buildingDestructionEffector.Exists()) buildingDestructionEffector->Shake();

    // The finishing hit collapses the building right here, before the bar and the knock-back.
    const float lastHp = health->Hp();
    // The old value has to be read before this call, because the bar needs the hit points from
    // both sides of the hit. If the hit is the last one, OnHealthIsOver has already disabled
    // destructible when the lines below run.
    health->ToDamage(damager, damage);

    if (effectsPull.Exists())
        effectsPull->HpShowerPlay(point, kHpShowerDuration, health->Hp(), lastHp, health->StartHp(),
                                  kHpShowerStartScale, kHpShowerEndScale, effectsPull->hpShowers,
                                  effectsPull->hpShowersIndex);
    if (audioManager.Exists()) audioManager->PlaySound(audioManager->buildKick, audioManager->buildKickIndex);
    // A tail strike ends here: it has had its effects, shake, bar and sound, but it neither throws
    // the attacker back nor plays the attack animation.
    if (damageType != DamageType::Main) return;
    if (knocksBackOnImpact.Exists()) knocksBackOnImpact->ThrowBack(damager);
    if (auto* animation = damager.CharacterAnimationManager()) animation->PlayBuildingAttack();
}

void Building::PlayDamageEffect(Vector3 position) {
    if (!effectsPull.Exists()) return;
    effectsPull->PlayExplosionEffect(position);
    effectsPull->PlayBuildingDstructionEffect(position);
}

// Position and bounds are copied first, so the effects, stickmen and rubble are placed where the
// building stood, before FlyAway starts moving it. Without a collider the extents are zero and
// both spawn areas shrink to the single point of the position.
void Building::OnHealthIsOver(BaseCharacter& lastHitter) {
    const Vector3 position = transform().position();
    const Bounds bounds = thisCollider.Exists() ? thisCollider->bounds() : Bounds{position, Vector3::zero()};
    const Vector3 extents = bounds.extents;

    if (destructionReward.Exists()) destructionReward->Reward(lastHitter, EarningSource::Buildings);
    if (audioManager.Exists())
        audioManager->PlaySound(audioManager->buildDestruction, audioManager->buildDestructionIndex);
    if (effectsPull.Exists()) {
        const int experience = destructionReward.Exists() ? destructionReward->Experience() : 0;
        effectsPull->NumericPlay(position, experience, kRewardShowerDuration, kRewardShowerStartScale,
                                 kRewardShowerEndScale, effectsPull->countShowers, effectsPull->countShowersIndex);
        effectsPull->PlayExplosionEffect(position);
    }
    ReleaseStickmans(position, extents);
    LeaveRubble(position, bounds.center, extents);
    if (effectsPull.Exists()) {
        effectsPull->PlayFireEffect(position, cooldownTime);
        // The rocket fire rides along with the building into the sky.
        effectsPull->MagniteCommonPlay(&transform(), effectsPull->rocketFireEffects,
                                       effectsPull->rocketFireEffectsIndex);
    }
    // From here OnDamage returns at its first test, so a building in flight cannot be hit or pay
    // again until Return enables this.
    if (destructible.Exists()) destructible->SetEnabled(false);
    if (buildingDestructionEffector.Exists()) buildingDestructionEffector->FlyAway();
    Haptics::Play(HapticImpact::Medium);
    // Starts the countdown in Update. currentTimer already holds a full cooldown, put there by
    // Awake or by the last Return.
    isColldown = true;
    // Raised last, so listeners find the building already disabled and cooling down.
    if (Collapsed.HasSubscribers()) Collapsed.Invoke(*this);
}

// On the roof's rectangle; the generator puts them on the ground and lets them jump out.
void Building::ReleaseStickmans(Vector3 position, Vector3 extents) {
    if (!stickmansGenerator.Exists()) return;
    // Both corners share one height, which makes the area flat. With position (10, 0, 20) and
    // extents (3, 5, 4) it runs from (7, 5, 16) to (13, 5, 24).
    const Vector3 minimum{position.x - extents.x, position.y + extents.y, position.z - extents.z};
    const Vector3 maximum{position.x + extents.x, position.y + extents.y, position.z + extents.z};
    stickmansGenerator->AddMinorStickmans(StickmansCount(buildingType), minimum, maximum);
}

// On the footprint, at the bottom of the collider.
void Building::LeaveRubble(Vector3 position, Vector3 centre, Vector3 extents) {
    if (!effectsPull.Exists()) return;
    // The height comes from the centre of the bounds and not from position, so it is the
    // collider's bottom wherever the pivot lies: centre 5 with half-height 5 gives 0.
    const Vector3 minimum{position.x - extents.x, centre.y - extents.y, position.z - extents.z};
    const Vector3 maximum{position.x + extents.x, centre.y - extents.y, position.z + extents.z};
    effectsPull->CreateSimpleRock(kRockDelay, kMinRocks, kMaxRocks, minimum, maximum, kMinRockScale, kMaxRockScale);
}

void Building::OnShow(Transform& /*shownTransform*/) { isShow = true; }
void Building::OnHide(Transform& /*hiddenTransform*/) { isShow = false; }

// The timer keeps running below zero while the building is seen: it comes back the first frame
// it is out of view.
void Building::Update() {
    if (!isColldown) return;
    currentTimer -= Time::deltaTime();
    // With a cooldown of 30 and a building watched until second 42, the timer has reached about
    // -12 when this finally passes.
    if (currentTimer <= 0 && !isShow) Return();
}

// Hit points are restored before destructible is enabled, so the first new hit meets a full bar.
// Resetting the timer drops any overrun below zero and gives the next collapse its whole cooldown.
void Building::Return() {
    if (buildingDestructionEffector.Exists()) buildingDestructionEffector->ToLand();
    if (health.Exists()) health->ResetHp();
    if (destructible.Exists()) destructible->SetEnabled(true);
    isColldown = false;
    currentTimer = cooldownTime;
    if (Returned.HasSubscribers()) Returned.Invoke(*this);
}

// Running state (currentTimer, isColldown, isShow) is bound along with the settings. The keys are
// separate strings, so renaming a member does not rename its key.
void Building::Reflect(FieldBinder& f) {
    f("buildingType", buildingType);
    f("health", health);
    f("destructionReward", destructionReward);
    f("knocksBackOnImpact", knocksBackOnImpact);
    f("destructible", destructible);
    f("buildingDestructionEffector", buildingDestructionEffector);
    f("thisCollider", thisCollider);
    f("cooldownTime", cooldownTime);
    f("cameraVisibilityChecker", cameraVisibilityChecker);
    f("effectsPull", effectsPull);
    f("stickmansGenerator", stickmansGenerator);
    f("currentTimer", currentTimer);
    f("isColldown", isColldown);
    f("audioManager", audioManager);
    f("isShow", isShow);
}

}  // namespace mega
