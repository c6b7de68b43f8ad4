#pragma once
// A tree or a bush: it bursts into leaves.
#include "world/UselessObject.hpp"

namespace mega {

class Tree : public UselessObject {
public:
    void DamageEffect(Vector3 position) override;
};

}  // namespace mega
