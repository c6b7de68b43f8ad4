#pragma once
// The experience and money a breakable object pays to whoever destroys it. Paying does not use
// it up: a rebuilt building pays again.
#include "platform/Component.hpp"

namespace mega {

class BaseCharacter;

class DestructionReward : public Component {
public:
    int experience = 0;
    int money = 0;

    int Experience() const { return experience; }
    int Money() const { return money; }

    void SetDestructionReward(int newExperience, int newMoney);
    // Experience first, then money; a zero reward still makes both calls.
    void Reward(BaseCharacter& character);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
