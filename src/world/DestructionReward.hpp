#pragma once
// The experience and money a breakable object pays to whoever destroys it. Paying does not use
// it up: a rebuilt building pays again.
#include "characters/EarningSource.hpp"
#include "platform/core/Component.hpp"

namespace mega {

class BaseCharacter;

class DestructionReward : public Component {
public:
    int experience = 0;
    int money = 0;

    int Experience() const { return experience; }
    int Money() const { return money; }

    void SetDestructionReward(int newExperience, int newMoney);
    // Experience first, then money; a zero reward still makes both calls. `source` says what
    // paid, for BaseCharacter::Earned.
    void Reward(BaseCharacter& character, EarningSource source = EarningSource::Other);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
