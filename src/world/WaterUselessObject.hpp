#pragma once
// A water fixture (a hydrant): it gushes.
#include "world/UselessObject.hpp"

namespace mega {

class WaterUselessObject : public UselessObject {
public:
    void DamageEffect(Vector3 position) override;
};

}  // namespace mega
