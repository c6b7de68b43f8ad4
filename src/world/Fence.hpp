#pragma once
// A fence: it splinters.
#include "world/UselessObject.hpp"

namespace mega {

class Fence : public UselessObject {
public:
    void DamageEffect(Vector3 position) override;
};

}  // namespace mega
