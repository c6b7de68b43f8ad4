#pragma once
// The money a monster has earned in the current match.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mega {

class MoneyStorage : public Component {
public:
    int moneyCount = 0;

    // No sign check: rewards are whatever the payer says; the sum stops at the int range.
    void AddMoney(int money) { moneyCount = Mathf::SaturatingAdd(moneyCount, money); }
    int GetMoney() const { return moneyCount; }

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
