#include "world/DestructionReward.hpp"

#include "characters/BaseCharacter.hpp"
#include "characters/MoneyStorage.hpp"
#include "platform/ComponentRegistry.hpp"
#include "platform/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(DestructionReward);

void DestructionReward::SetDestructionReward(int newExperience, int newMoney) {
    experience = newExperience;
    money = newMoney;
}

void DestructionReward::Reward(BaseCharacter& character) {
    character.AddExperience(experience);
    if (!character.moneyStorage.IsNull()) character.moneyStorage->AddMoney(money);
}

void DestructionReward::Reflect(FieldBinder& f) {
    f("experience", experience);
    f("money", money);
}

}  // namespace mega
