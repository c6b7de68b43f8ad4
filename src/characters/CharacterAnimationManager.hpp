#pragma once
// Turns game events into the monster's animations: one request per kind of attack, a death that
// ends with an event after a wait, and a walk blend from the body's real speed with footsteps.
// It talks to the state machine only through the parameter and state names below.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class Animator;
class AudioManager;
class CharacterController;

class CharacterAnimationManager : public Component {
public:
    enum class AnimationType {
        FlyAttack = 0,
        GroundAttack = 1,
        BuildingAttack = 2,
        CharacterAttack = 3,
        Death = 4,
        FightModeAttack = 5,
    };

    // Layer 1 of the state machine is the attack layer, layer 0 the base layer.
    static constexpr int kBaseLayer = 0;
    static constexpr int kAttackLayer = 1;
    static constexpr float kFootstepPeriod = 0.5f;
    static constexpr float kWalkingSpeed = 0.1f;  // above this the footsteps run

    Event<> AnimationDeathEnded;

    Ref<CharacterController> characterController;
    Ref<Animator> animator;
    Ref<mega::AudioManager> audioManager;  // may be absent
    float timer = kFootstepPeriod;

    // Any value outside the enumeration does nothing.
    void PlayAnimation(AnimationType animationType);
    void PlayFlyAttack();
    void PlayGroundAttack();
    void PlayBuildingAttack();
    void PlayCharacterAttack();
    void PlayFightModeAttack();
    // No guard: each call starts its own wait and its own AnimationDeathEnded.
    void PlayDeathAnimation();
    void SetSpeed(float speed);

    void Update() override;
    void Reflect(FieldBinder& f) override;

private:
    bool AttackLayerIsIn(std::initializer_list<const char*> states) const;
    Sequence DeathWait(float seconds);
};

MEGA_ENUM_NAMES(CharacterAnimationManager::AnimationType, "FlyAttack", "GroundAttack", "BuildingAttack",
                "CharacterAttack", "Death", "FightModeAttack");

}  // namespace mega
