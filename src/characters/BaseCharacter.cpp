/*
 * Ties a monster's parts together: calls from outside are passed on to the growth, money, UI,
 * animation and skin parts, and events from growth and the animation manager come back through the
 * Handle methods. Those handlers run the character's own reaction first and then raise the
 * matching event for outside listeners. A death takes two steps: Kill rewards the killer and
 * announces Killed at once, and Deathed follows when the death animation reports its end. Awake
 * makes the subscriptions that this relies on, and OnDestroy undoes them.
 */
#include "characters/BaseCharacter.hpp"

#include "characters/CharacterSkin.hpp"
#include "characters/Dash.hpp"
#include "characters/EnableSetter.hpp"
#include "characters/FightGloves.hpp"
#include "characters/MoneyStorage.hpp"
#include "characters/Rescaler.hpp"
#include "effects/AudioManager.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Transform.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/window/Haptics.hpp"
#include "progression/Growth.hpp"
#include "world/Building.hpp"
#include "world/Destructible.hpp"

namespace mega {

namespace {
constexpr float kKillIndicatorDuration = 2.3f;
constexpr float kKillIndicatorStartScale = 0.01f;
constexpr float kKillIndicatorEndScale = 0.02f;
}  // namespace

// Growth and the animation manager are used here without a check, so both must be bound before
// this runs. Each subscription needs its counterpart in OnDestroy, or the part would go on calling
// a destroyed character.
void BaseCharacter::Awake() {
    growth->LevelUpped.Subscribe(this, &BaseCharacter::HandleLevelUp);
    growth->LevelDataUpdated.Subscribe(this, &BaseCharacter::HandleLevelDataUpdated);
    growth->ExperienceUpdated.Subscribe(this, &BaseCharacter::HandleExperienceUpdated);
    growth->LevelIsMax.Subscribe(this, &BaseCharacter::HandleLevelIsMax);
    characterAnimationManager->AnimationDeathEnded.Subscribe(this, &BaseCharacter::HandleAnimationDeathEnded);
}

void BaseCharacter::OnDestroy() {
    // The parts can be gone before the character at teardown, and then there is nothing left to
    // unsubscribe from.
    if (growth.Exists()) {
        growth->LevelUpped.Unsubscribe(this, &BaseCharacter::HandleLevelUp);
        growth->LevelDataUpdated.Unsubscribe(this, &BaseCharacter::HandleLevelDataUpdated);
        growth->ExperienceUpdated.Unsubscribe(this, &BaseCharacter::HandleExperienceUpdated);
        growth->LevelIsMax.Unsubscribe(this, &BaseCharacter::HandleLevelIsMax);
    }
    if (characterAnimationManager.Exists())
        characterAnimationManager->AnimationDeathEnded.Unsubscribe(this, &BaseCharacter::HandleAnimationDeathEnded);
}

void BaseCharacter::Initialize(Ref<EffectsPull> newEffectsPull, Ref<AudioManager> newAudioManager) {
    effectsPull = std::move(newEffectsPull);
    audioManager = std::move(newAudioManager);
    // The members are passed on, not the parameters, which were moved from just above.
    fightGloves->Initialize(effectsPull, audioManager);
}

void BaseCharacter::AddMoney(int money) { moneyStorage->AddMoney(money); }
int BaseCharacter::GetMoney() const { return moneyStorage->GetMoney(); }
void BaseCharacter::AddExperience(int experience) { growth->AddExperience(static_cast<float>(experience)); }
int BaseCharacter::GetLevel() const { return growth->Getlevel(); }
// The total is kept as a float, and a plain cast of one beyond the int range would be undefined,
// so the conversion saturates.
int BaseCharacter::GetTotalExperience() const { return Mathf::SaturatingToInt(growth->TotalExperience()); }
LevelData BaseCharacter::GetlevelFromStorage() const { return growth->GetlevelFromStorage(); }

void BaseCharacter::SetPowerMultiplication(float value) { growth->SetPowerMultiplication(value); }
void BaseCharacter::SetGrowthMultiplication(float value) { growth->SetGrowthMultiplication(value); }
void BaseCharacter::SetSpeedMultiplication(float value) { growth->SetSpeedMultiplication(value); }

void BaseCharacter::SetSkin(Skin skin) { characterSkin->SetSkin(std::move(skin)); }
void BaseCharacter::SetPlayerName(const std::string& name) { characterUI->UpdatePlayerName(name); }
std::string BaseCharacter::GetPlayerName() const { return characterUI->Name(); }
void BaseCharacter::SetPlayerLevel(int level) { characterUI->UpdatePlayerLevel(level); }

void BaseCharacter::SetExperienceValue(float currentExperience, float maxExperienceValue) {
    characterUI->UpdateExperienceValue(currentExperience, maxExperienceValue);
}

void BaseCharacter::PlayAnimation(AnimationType animationType) {
    characterAnimationManager->PlayAnimation(animationType);
}

void BaseCharacter::Activate() { enableSetter->Activate(); }
void BaseCharacter::Deactivate() { enableSetter->Deactivate(); }

void BaseCharacter::Dash(Vector3 direction) { dash->RunDash(direction); }

// Called on the victim, with the killer as the argument. The victim is switched off and stopped
// first, then the killer gets its attack animation, money and experience. Both Earned and Killed
// go out from the victim's events, so a listener interested in one monster's kills has to look at
// the killer passed along.
void BaseCharacter::Kill(BaseCharacter& baseCharacter) {
    enableSetter->Deactivate();
    MoveStop(true);
    baseCharacter.characterAnimationManager->PlayCharacterAttack();
    characterAnimationManager->PlayDeathAnimation();
    Haptics::Play(HapticImpact::Heavy);
    baseCharacter.moneyStorage->AddMoney(kKillMoney);
    baseCharacter.growth->AddExperience(static_cast<float>(kKillExperience));
    // Sent after the money and experience were added, so a listener that reads the killer's totals
    // finds this reward already counted.
    if (Earned.HasSubscribers()) Earned.Invoke(baseCharacter, EarningSource::Kills, kKillExperience, kKillMoney);
    characterController->SetEnabled(false);
    // The victim's own pool shows the reward and the claw mark; the mark sits a body height up.
    const Vector3 position = transform().position();
    if (effectsPull.Exists()) {
        effectsPull->PlayCountShower(position, kKillIndicatorDuration, kKillExperience, kKillIndicatorStartScale,
                                     kKillIndicatorEndScale);
        // For a victim standing at height 0 with bounds 3 high, the mark appears at height 3. The
        // bounds follow the body's current size, so a grown monster gets it higher up.
        effectsPull->PlayClawEffect(position + Vector3::up() * thisCollier->bounds().size().y);
    }
    // Set before Killed is raised, so its listeners already see the victim as dead.
    isDeathed = true;
    if (Killed.HasSubscribers()) Killed.Invoke(*this, baseCharacter);
}

// The second half of a death, reached through HandleAnimationDeathEnded. Work that must wait for
// the fall to finish belongs on Deathed, not on Killed.
void BaseCharacter::OnAnimationDeathEnd() { Deathed.Invoke(); }

void BaseCharacter::Rescale(float scale) { rescaler->Rescale(scale); }
void BaseCharacter::SetDashForce(float force) { dash->SetDashForce(force); }

// Tells the body's own collider from others that may report a collision for this character. The
// first contact decides; with no contacts, or no collider of its own in that contact, the answer
// is false.
bool BaseCharacter::IsBodyContact(const Collision& collision) const {
    if (collision.contactCount() == 0) return false;
    const Collider* own = collision.GetContact(0).thisCollider;
    return own && own == static_cast<const Collider*>(thisCollier.get());
}

GameObject& BaseCharacter::OtherObject(const Collision& collision) {
    // A collision may name no game object, and then the object that owns the collider stands in
    // for it.
    return collision.gameObject ? *collision.gameObject : collision.collider->gameObject();
}

Destructible* BaseCharacter::KickTarget(const Collision& collision) {
    GameObject& other = OtherObject(collision);
    // A building is turned away even if it also carries a Destructible, so this test has to come
    // first. With neither component the result is null as well, so callers must check it.
    if (other.GetComponent<Building>()) return nullptr;
    return other.GetComponent<Destructible>();
}

// The concrete monster reacts first: it resizes and re-arms before anyone hears of the level.
void BaseCharacter::HandleLevelUp(int level) {
    OnLevelUp(level);
    // The label changes before the event goes out, so listeners find the new level already on
    // display.
    characterUI->UpdatePlayerLevel(level);
    LevelUpped.Invoke(level);
}

void BaseCharacter::HandleLevelDataUpdated(LevelData levelData) {
    // Same order as for a level-up: the character takes in the new data before listeners hear of
    // it, so they don't meet it with its old values.
    OnLevelDataUpdate(levelData);
    LevelDataUpdated.Invoke(levelData);
}

void BaseCharacter::HandleExperienceUpdated(float currentExperience, float maxExperienceValue) {
    OnExperienceUpdate(currentExperience, maxExperienceValue);
    ExperienceUpdated.Invoke(currentExperience, maxExperienceValue);
}

void BaseCharacter::HandleLevelIsMax() {
    OnLevelIsMax();
    LevelIsMax.Invoke();
}

void BaseCharacter::HandleAnimationDeathEnded() { OnAnimationDeathEnd(); }

// The parts every monster is made of: its growth, its purse and its body.
void BaseCharacter::Validate(const StageCheck& check) const {
    // AddMoney, AddExperience and Kill go straight through these two references without a check,
    // so a stage has to supply them.
    check.Require("growth", growth);
    check.Require("moneyStorage", moneyStorage);
}

void BaseCharacter::Reflect(FieldBinder& f) {
    // The strings are the keys handed to the binder, so they have to match the data as spelled,
    // "thisCollier" included, even if a member is renamed.
    f("growth", growth);
    f("dash", dash);
    f("characterUI", characterUI);
    f("characterAnimationManager", characterAnimationManager);
    f("thisCollier", thisCollier);
    f("moneyStorage", moneyStorage);
    // A later Initialize replaces this reference and audioManager, whatever was bound here.
    f("effectsPull", effectsPull);
    f("rescaler", rescaler);
    f("characterSkin", characterSkin);
    f("enableSetter", enableSetter);
    f("fightGloves", fightGloves);
    f("cooldownAttack", cooldownAttack);
    f("characterController", characterController);
    f("audioManager", audioManager);
}

}  // namespace mega
