/*
 * Credits the destroyer with stored amounts, then reports the payment through the class-wide
 * Earned event.
 */
#include "world/DestructionReward.hpp"

#include "characters/BaseCharacter.hpp"
#include "characters/MoneyStorage.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(DestructionReward);

void DestructionReward::SetDestructionReward(int newExperience, int newMoney) {
    experience = newExperience;
    money = newMoney;
}

void DestructionReward::Reward(BaseCharacter& character, EarningSource source) {
    character.AddExperience(experience);
    // Decides both the payment and the report: with money at 50, a character without a
    // moneyStorage gets experience alone, and Earned carries 0 as the money.
    const bool paysMoney = !character.moneyStorage.IsNull();
    if (paysMoney) character.moneyStorage->AddMoney(money);
    if (BaseCharacter::Earned.HasSubscribers())
        BaseCharacter::Earned.Invoke(character, source, experience, paysMoney ? money : 0);
}

void DestructionReward::Reflect(FieldBinder& f) {
    f("experience", experience);
    f("money", money);
}

}  // namespace mega
