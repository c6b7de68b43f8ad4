#pragma once
// A rival monster, moved by its wandering AI. It grows from what it smashes and, while the
// player cannot see it, from an experience trickle that its balancer keeps tied to the player's
// level. It kills any monster of lower level that it touches, the player's included.
#include <memory>
#include <vector>

#include "characters/BaseCharacter.hpp"
#include "progression/ExperienceBalancer.hpp"

namespace mega {

class BotAI;
class Camera;
class CameraVisibilityChecker;
class Character;
class Damager;
class ExperienceAutoUpper;
class Transform;

class Bot : public BaseCharacter {
public:
    Ref<Damager> damager;
    Ref<Damager> additionalDamager;
    Ref<BotAI> botAI;
    Ref<mega::ExperienceAutoUpper> experienceAutoUpper;
    Ref<CameraVisibilityChecker> cameraVisibilityChecker;
    // Made by SetPlayer; the rival is its only owner, so it lives as long as the rival's data.
    std::unique_ptr<ExperienceBalancer> experienceBalancer;

    Bot() { cooldownAttack = 0.3f; }

    mega::ExperienceAutoUpper* ExperienceAutoUpper() const { return experienceAutoUpper.get(); }

    void SetPlayer(Ref<Character> player);
    void SetMainCamera(Ref<Camera> camera);
    // A battle: the rival's AI hunts smaller monsters and runs from bigger ones among these.
    void Hunt(const std::vector<Ref<BaseCharacter>>& monsters);
    // A dying rival always shouts; its AI and hittable colliders go off.
    void MoveStop(bool withVoice) override;

    void Awake() override;
    void OnDestroy() override;
    void OnCollisionEnter(const Collision& collision) override;
    void Reflect(FieldBinder& f) override;

protected:
    void OnAnimationDeathEnd() override;
    void OnPeriodDamage(const Collision& collision) override;
    void OnKickDamage(const Collision& collision) override;
    void OnLevelUp(int level) override;
    void OnLevelDataUpdate(LevelData levelData) override;
    void OnExperienceUpdate(float currentExperience, float maxExperienceValue) override;
    void OnLevelIsMax() override;

private:
    void OnHide(Transform& owner);
    void OnShow(Transform& owner);
};

}  // namespace mega
