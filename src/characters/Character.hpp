#pragma once
// The player's monster: steered by the joystick locomotion, it kicks what it touches, strikes
// buildings once per attack period while it stays against them, kills rivals of lower level and
// bounces off rivals of its own level. It shakes the camera and keeps it at the right distance.
#include "characters/BaseCharacter.hpp"

namespace mega {

class CameraZoom;
class Damager;
class Shaker;
class ThirdPersonLocomotion;
class Transform;

class Character : public BaseCharacter {
public:
    static constexpr float kKillShakeForce = 0.8f;
    static constexpr float kKillShakeDuration = 0.4f;
    static constexpr float kKickShakeForce = 0.2f;
    static constexpr float kKickShakeDuration = 0.2f;

    Ref<Damager> damager;
    Ref<Damager> additionalDamager;
    Ref<ThirdPersonLocomotion> thirdPersonController;
    Ref<Transform> currentTransform;
    Ref<CameraZoom> cameraZoom;
    Ref<Shaker> cameraShaker;
    bool isReadyAttack = true;
    float attackTimer = 1;

    Character() { cooldownAttack = 0.3f; }

    // Stops dead: no locomotion, no body; the player's monster has no voice.
    void MoveStop(bool withVoice) override;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;
    void Reflect(FieldBinder& f) override;

protected:
    void OnPeriodDamage(const Collision& collision) override;
    void OnKickDamage(const Collision& collision) override;
    void OnLevelUp(int level) override;
    void OnLevelDataUpdate(LevelData levelData) override;
    void OnExperienceUpdate(float currentExperience, float maxExperienceValue) override;
    void OnLevelIsMax() override;

private:
    void OnKicked();
    void Shake(float force, float duration);
};

}  // namespace mega
