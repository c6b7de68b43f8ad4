#include "characters/BaseCharacter.hpp"

#include "effects/AudioManager.hpp"
#include "platform/FieldBinder.hpp"

namespace mega {

void BaseCharacter::Awake() {
    growth->LevelUpped.Subscribe(this, &BaseCharacter::HandleLevelUp);
    growth->LevelDataUpdated.Subscribe(this, &BaseCharacter::HandleLevelDataUpdated);
    growth->ExperienceUpdated.Subscribe(this, &BaseCharacter::HandleExperienceUpdated);
    growth->LevelIsMax.Subscribe(this, &BaseCharacter::HandleLevelIsMax);
    // ANIMATION: subscribe OnAnimationDeathEnd to AnimationDeathEnded of the
    // CharacterAnimationManager here once it exists.
}

void BaseCharacter::OnDestroy() {
    // Our Ref keeps the growth's memory alive, so unsubscribing is safe even if it went first.
    if (!growth.IsNull()) {
        growth->LevelUpped.Unsubscribe(this, &BaseCharacter::HandleLevelUp);
        growth->LevelDataUpdated.Unsubscribe(this, &BaseCharacter::HandleLevelDataUpdated);
        growth->ExperienceUpdated.Unsubscribe(this, &BaseCharacter::HandleExperienceUpdated);
        growth->LevelIsMax.Unsubscribe(this, &BaseCharacter::HandleLevelIsMax);
    }
}

void BaseCharacter::Initialize(Ref<AudioManager> newAudioManager) { audioManager = std::move(newAudioManager); }

void BaseCharacter::AddMoney(int money) { moneyStorage->AddMoney(money); }
int BaseCharacter::GetMoney() const { return moneyStorage->GetMoney(); }
void BaseCharacter::AddExperience(int experience) { growth->AddExperience(static_cast<float>(experience)); }
int BaseCharacter::GetLevel() const { return growth->Getlevel(); }
int BaseCharacter::GetTotalExperience() const { return static_cast<int>(growth->TotalExperience()); }
LevelData BaseCharacter::GetlevelFromStorage() const { return growth->GetlevelFromStorage(); }

void BaseCharacter::SetPowerMultiplication(float value) { growth->SetPowerMultiplication(value); }
void BaseCharacter::SetGrowthMultiplication(float value) { growth->SetGrowthMultiplication(value); }
void BaseCharacter::SetSpeedMultiplication(float value) { growth->SetSpeedMultiplication(value); }

// SKIN: becomes characterSkin->SetSkin(skin) once CharacterSkin exists.
void BaseCharacter::SetSkin(Skin skin) { currentSkin = std::move(skin); }

void BaseCharacter::SetPlayerName(const std::string& name) { characterUI->UpdatePlayerName(name); }
std::string BaseCharacter::GetPlayerName() const { return characterUI->Name(); }
void BaseCharacter::SetPlayerLevel(int level) { characterUI->UpdatePlayerLevel(level); }

void BaseCharacter::SetExperienceValue(float currentExperience, float maxExperienceValue) {
    characterUI->UpdateExperienceValue(currentExperience, maxExperienceValue);
}

void BaseCharacter::OnAnimationDeathEnd() {
    if (Deathed.HasSubscribers()) Deathed.Invoke();
}

void BaseCharacter::Rescale(float scale) { rescaler->Rescale(scale); }

// The concrete monster reacts first (it resizes and re-arms before anyone hears of the level).
void BaseCharacter::HandleLevelUp(int level) {
    OnLevelUp(level);
    characterUI->UpdatePlayerLevel(level);
    if (LevelUpped.HasSubscribers()) LevelUpped.Invoke(level);
}

void BaseCharacter::HandleLevelDataUpdated(LevelData levelData) {
    OnLevelDataUpdate(levelData);
    if (LevelDataUpdated.HasSubscribers()) LevelDataUpdated.Invoke(levelData);
}

void BaseCharacter::HandleExperienceUpdated(float currentExperience, float maxExperienceValue) {
    OnExperienceUpdate(currentExperience, maxExperienceValue);
    if (ExperienceUpdated.HasSubscribers()) ExperienceUpdated.Invoke(currentExperience, maxExperienceValue);
}

void BaseCharacter::HandleLevelIsMax() {
    OnLevelIsMax();
    if (LevelIsMax.HasSubscribers()) LevelIsMax.Invoke();
}

void BaseCharacter::Reflect(FieldBinder& f) {
    f("growth", growth);
    f("characterUI", characterUI);
    f("moneyStorage", moneyStorage);
    f("rescaler", rescaler);
    f("cooldownAttack", cooldownAttack);
    f("audioManager", audioManager);
}

}  // namespace mega
