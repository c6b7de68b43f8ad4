#pragma once
// A parked car: it bursts into pieces and explodes.
#include "world/UselessObject.hpp"

namespace mega {

class Car : public UselessObject {
public:
    void DamageEffect(Vector3 position) override;
};

}  // namespace mega
