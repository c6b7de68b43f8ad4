#pragma once
// A building of the city. Monsters strike it with their period attack (and their tails) through
// its Destructible; it shakes and shows its health at every hit, and when the hit points are gone
// it pays its reward, flies off with fire and rubble left behind, lets stickmen out, and after
// the cooldown rises back at full health, but only while the camera does not see it.
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "world/DamageType.hpp"

namespace mega {

class AudioManager;
class BaseCharacter;
class BuildingDestructionEffector;
class Camera;
class CameraVisibilityChecker;
class Collider;
class Destructible;
class DestructionReward;
class EffectsPull;
class Health;
class KnocksBackOnImpact;
class StickmansGenerator;
class Transform;
struct Collision;

class Building : public Component {
public:
    enum class Type : int32_t {
        OneStory = 0,
        NineStory = 1,
        Skyscraper = 2,
    };

    // The hit's health bar and the collapse's floating number.
    static constexpr float kHpShowerDuration = 1.5f;
    static constexpr float kHpShowerStartScale = 0.015f;
    static constexpr float kHpShowerEndScale = 0.017f;
    static constexpr float kRewardShowerDuration = 1.5f;
    static constexpr float kRewardShowerStartScale = 0.02f;
    static constexpr float kRewardShowerEndScale = 0.03f;
    // Rubble left on the site: it sinks once the building has been away a while.
    static constexpr float kRockDelay = 27.f;
    static constexpr int kMinRocks = 3;
    static constexpr int kMaxRocks = 6;
    static constexpr float kMinRockScale = 1.f;
    static constexpr float kMaxRockScale = 2.4f;

    // Class-wide, for match statistics: a building of any stage collapsed or rose back.
    static inline Event<Building&> Collapsed;
    static inline Event<Building&> Returned;

    Type buildingType = Type::OneStory;
    Ref<mega::Health> health;
    Ref<mega::DestructionReward> destructionReward;
    Ref<mega::KnocksBackOnImpact> knocksBackOnImpact;
    // While it is enabled the building stands and can be hit.
    Ref<mega::Destructible> destructible;
    Ref<mega::BuildingDestructionEffector> buildingDestructionEffector;
    // Its bounds place the stickmen and the rubble.
    Ref<Collider> thisCollider;
    float cooldownTime = 30;  // also the fire's burning time
    Ref<mega::CameraVisibilityChecker> cameraVisibilityChecker;
    Ref<mega::EffectsPull> effectsPull;
    Ref<mega::StickmansGenerator> stickmansGenerator;
    float currentTimer = 30;
    bool isColldown = false;
    Ref<mega::AudioManager> audioManager;
    bool isShow = false;

    Type BuildingType() const { return buildingType; }
    // Stickmen let out at the collapse: 5, 7 or 9 by kind, none for a kind we do not know.
    static int StickmansCount(Type type);

    void Initialize(int startHp, int moneyReward, int experienceReward, Ref<Camera> mainCamera,
                    Ref<mega::AudioManager> newAudioManager, Ref<mega::EffectsPull> newEffectsPull,
                    Ref<mega::StickmansGenerator> newStickmansGenerator);

    void OnDamage(BaseCharacter& damager, float damage, const Collision& hit, DamageType damageType);
    void PlayDamageEffect(Vector3 position);
    // The collapse.
    void OnHealthIsOver(BaseCharacter& lastHitter);
    void OnShow(Transform& shownTransform);
    void OnHide(Transform& hiddenTransform);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

private:
    void ReleaseStickmans(Vector3 position, Vector3 extents);
    void LeaveRubble(Vector3 position, Vector3 centre, Vector3 extents);
    void Return();
};

MEGA_ENUM_NAMES(Building::Type, "OneStory", "NineStory", "Skyscraper");

}  // namespace mega
