#pragma once
// The monster shared by the player's Character and every rival Bot: it ties the monster's parts
// together, re-publishes its growth events after the concrete monster has reacted to them, and
// carries the one rule that ends a monster's life, Kill.
#include <string>

#include "characters/CharacterAnimationManager.hpp"
#include "characters/CharacterUI.hpp"
#include "characters/EarningSource.hpp"
#include "characters/MoneyStorage.hpp"
#include "characters/Rescaler.hpp"
#include "economy/Skin.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "progression/Growth.hpp"
#include "progression/LevelData.hpp"

namespace mega {

class AudioManager;
class CapsuleCollider;
class CharacterController;
class CharacterSkin;
class EffectsPull;
class EnableSetter;
class FightGloves;
class Dash;
class Destructible;
class GameObject;

class BaseCharacter : public Component {
public:
    using AnimationType = mega::CharacterAnimationManager::AnimationType;

    static constexpr int kKillMoney = 50;
    static constexpr int kKillExperience = 200;

    Event<> LevelIsMax;
    Event<int> LevelUpped;
    Event<LevelData> LevelDataUpdated;
    Event<float, float> ExperienceUpdated;
    Event<> Deathed;
    // Raised after every payment any monster receives, by the one who pays: experience as given
    // (before the growth upgrade scales it) and money as added. Match statistics follow the
    // earnings through it without the payers knowing who listens.
    static inline Event<BaseCharacter&, EarningSource, int, int> Earned;
    // Raised at the end of every Kill, once the victim's dead flag is set, with the victim first
    // and the killer second: the moment it is eaten, which orders a battle's eliminations (its
    // Deathed comes when the death animation has ended).
    static inline Event<BaseCharacter&, BaseCharacter&> Killed;

    Ref<Growth> growth;
    Ref<mega::Dash> dash;
    Ref<mega::CharacterUI> characterUI;
    Ref<mega::CharacterAnimationManager> characterAnimationManager;
    // The body collider: only contacts on it count as the monster's own attacks.
    Ref<CapsuleCollider> thisCollier;
    Ref<MoneyStorage> moneyStorage;
    Ref<EffectsPull> effectsPull;
    Ref<Rescaler> rescaler;
    Ref<CharacterSkin> characterSkin;
    Ref<EnableSetter> enableSetter;
    Ref<mega::FightGloves> fightGloves;
    float cooldownAttack = 0.3f;
    Ref<CharacterController> characterController;
    Ref<AudioManager> audioManager;
    bool isDeathed = false;

    mega::CharacterUI* CharacterUI() const { return characterUI.get(); }
    mega::CharacterAnimationManager* CharacterAnimationManager() const { return characterAnimationManager.get(); }
    CapsuleCollider* ThisCollider() const { return thisCollier.get(); }
    mega::FightGloves* FightGloves() const { return fightGloves.get(); }
    float CooldownAttack() const { return cooldownAttack; }
    bool IsDeathed() const { return isDeathed; }

    // The rival spawner hands every new rival the stage's effects and sound board; the player's
    // monster keeps what the stage gave it.
    void Initialize(Ref<EffectsPull> newEffectsPull, Ref<AudioManager> newAudioManager);

    void AddMoney(int money);
    int GetMoney() const;
    void AddExperience(int experience);
    int GetLevel() const;
    // Truncated toward zero: 12.9 reports 12.
    int GetTotalExperience() const;
    LevelData GetlevelFromStorage() const;

    void SetPowerMultiplication(float value);
    void SetGrowthMultiplication(float value);
    void SetSpeedMultiplication(float value);

    void SetSkin(Skin skin);
    void SetPlayerName(const std::string& name);
    std::string GetPlayerName() const;
    void SetPlayerLevel(int level);
    void SetExperienceValue(float currentExperience, float maxExperienceValue);
    void PlayAnimation(AnimationType animationType);

    void Activate();
    void Deactivate();
    // Pushes the monster straight away from `direction` along the ground.
    void Dash(Vector3 direction);
    // Run on the victim with the killer as argument. Not guarded: a second call repeats it all,
    // reward included; the contact rules decide who dies, and they leave the dead alone.
    void Kill(BaseCharacter& baseCharacter);

    virtual void MoveStop(bool withVoice) = 0;

    void Awake() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;
    void Validate(const StageCheck& check) const override;

protected:
    // The end of the death animation; the base raises Deathed.
    virtual void OnAnimationDeathEnd();
    virtual void OnPeriodDamage(const Collision& collision) = 0;
    virtual void OnKickDamage(const Collision& collision) = 0;
    virtual void OnLevelUp(int level) = 0;
    virtual void OnLevelDataUpdate(LevelData levelData) = 0;
    virtual void OnExperienceUpdate(float currentExperience, float maxExperienceValue) = 0;
    virtual void OnLevelIsMax() = 0;

    void Rescale(float scale);
    void SetDashForce(float force);

    // True when the first contact point of the collision is on this monster's body collider.
    bool IsBodyContact(const Collision& collision) const;
    // The object on the other side of the collision.
    static GameObject& OtherObject(const Collision& collision);
    // The kick's target: a Destructible on the other object, unless that object is a building.
    static Destructible* KickTarget(const Collision& collision);
    // Monsters meet by the contact rules only while both live: contacts still reported after a
    // Kill (several in one physics step, or a dying body still touching) neither kill nor bounce.
    bool BothAlive(const BaseCharacter& other) const { return !isDeathed && !other.isDeathed; }

private:
    void HandleLevelUp(int level);
    void HandleLevelDataUpdated(LevelData levelData);
    void HandleExperienceUpdated(float currentExperience, float maxExperienceValue);
    void HandleLevelIsMax();
    void HandleAnimationDeathEnded();
};

}  // namespace mega
