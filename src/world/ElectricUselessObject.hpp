#pragma once
// An electric fixture (a pole, a lamp, a traffic light): it sparks.
#include "world/UselessObject.hpp"

namespace mega {

class ElectricUselessObject : public UselessObject {
public:
    void DamageEffect(Vector3 position) override;
};

}  // namespace mega
