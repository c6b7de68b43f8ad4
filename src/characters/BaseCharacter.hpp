#pragma once
// The monster shared by the player's Character and every rival Bot: it ties the monster's parts
// together and re-publishes its growth events after the concrete monster has reacted to them.
#include <string>

#include "characters/CharacterUI.hpp"
#include "characters/MoneyStorage.hpp"
#include "characters/Rescaler.hpp"
#include "economy/Skin.hpp"
#include "platform/Component.hpp"
#include "platform/Event.hpp"
#include "platform/Ref.hpp"
#include "progression/Growth.hpp"
#include "progression/LevelData.hpp"

namespace mega {

class AudioManager;

class BaseCharacter : public Component {
public:
    Event<> LevelIsMax;
    Event<int> LevelUpped;
    Event<LevelData> LevelDataUpdated;
    Event<float, float> ExperienceUpdated;
    Event<> Deathed;

    Ref<Growth> growth;
    Ref<mega::CharacterUI> characterUI;
    Ref<MoneyStorage> moneyStorage;
    Ref<Rescaler> rescaler;
    float cooldownAttack = 0.3f;
    Ref<AudioManager> audioManager;
    bool isDeathed = false;
    // Until CharacterSkin dresses the body, the skin put on is kept here.
    Skin currentSkin;

    mega::CharacterUI* CharacterUI() const { return characterUI.get(); }
    float CooldownAttack() const { return cooldownAttack; }
    bool IsDeathed() const { return isDeathed; }

    // The rival spawner hands every new rival the stage's sound board.
    void Initialize(Ref<AudioManager> newAudioManager);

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

    virtual void MoveStop(bool withVoice) = 0;

    void Awake() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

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

private:
    void HandleLevelUp(int level);
    void HandleLevelDataUpdated(LevelData levelData);
    void HandleExperienceUpdated(float currentExperience, float maxExperienceValue);
    void HandleLevelIsMax();
};

}  // namespace mega
