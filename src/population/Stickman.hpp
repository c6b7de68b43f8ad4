#pragma once
// One pedestrian: crushed by a monster it pays its reward, shows the kill and tells its
// generator, which either puts it back at the screen's edge (main crowd) or removes it (the
// stickmen who ran out of a collapsed building).
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "world/DamageType.hpp"

namespace mega {

class AudioManager;
class BaseCharacter;
class CameraVisibilityChecker;
class DestructionReward;
class Destructible;
class EffectsPull;
class Health;
class StickmanAI;
class Transform;
struct Collision;

class Stickman : public Component {
public:
    Event<Transform&> Deaded;

    Ref<Health> health;
    Ref<DestructionReward> destructionReward;
    Ref<Destructible> destructible;
    Ref<Transform> currentTransform;
    Ref<StickmanAI> stickmanAI;
    Ref<CameraVisibilityChecker> cameraVisibilityChecker;
    float emojiCooldownMin = 5;
    float emojiCooldownMax = 15;
    float emojiChance = 0.2f;
    float currentTimer = 0;
    Ref<AudioManager> audioManager;
    Ref<EffectsPull> effectsPull;
    bool withEmoji = true;

    // The read-only property; C++ cannot name a member after its own type.
    mega::CameraVisibilityChecker& GetCameraVisibilityChecker() const { return *cameraVisibilityChecker; }

    void Initialize(Ref<EffectsPull> effectsPull, Ref<AudioManager> audioManager, bool withJump, bool withEmoji);
    void OnDamage(BaseCharacter& damager, float damage, const Collision& hit, DamageType damageType);
    void OnHealthIsOver(BaseCharacter& lastHitter);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

private:
    void StartWalking(Ref<EffectsPull> pull, bool emoji);
};

}  // namespace mega
