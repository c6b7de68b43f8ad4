#pragma once
// One police or military foot unit: lands with a short jump, walks to a firing distance from the
// player's monster and shows its firing display; killed, it pays its reward and removes itself.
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
class ShooterNPCAI;
class Transform;
struct Collision;

class ShooterNPCController : public Component {
public:
    Event<Transform&> Deaded;

    Ref<Health> health;
    Ref<DestructionReward> destructionReward;
    Ref<Destructible> destructible;
    Ref<Transform> currentTransform;
    Ref<ShooterNPCAI> shooterNPCAI;
    Ref<CameraVisibilityChecker> cameraVisibilityChecker;
    Ref<AudioManager> audioManager;
    Ref<EffectsPull> effectsPull;

    // The read-only property; C++ cannot name a member after its own type.
    mega::CameraVisibilityChecker& GetCameraVisibilityChecker() const { return *cameraVisibilityChecker; }

    void Initialize(Ref<EffectsPull> effectsPull, Ref<AudioManager> audioManager);
    void SetTarget(Ref<Transform> target);
    void OnDamage(BaseCharacter& damager, float damage, const Collision& hit, DamageType damageType);
    void OnHealthIsOver(BaseCharacter& lastHitter);

    void Awake() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
