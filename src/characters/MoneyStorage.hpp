#pragma once
// The money a monster has earned in the current match.
#include "platform/core/Component.hpp"

namespace mega {

class MoneyStorage : public Component {
public:
    int moneyCount = 0;

    // No bound and no sign check: rewards are whatever the payer says.
    void AddMoney(int money) { moneyCount += money; }
    int GetMoney() const { return moneyCount; }

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
