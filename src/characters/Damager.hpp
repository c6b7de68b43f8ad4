#pragma once
// A damage value that the monster's level sets. Its presence also marks an object as a
// monster's attack part, which stickmen run from.
#include "platform/core/Component.hpp"

namespace mega {

class Damager : public Component {
public:
    float damage = 0;

    float Damage() const { return damage; }
    void SetDamage(float value) { damage = value; }

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
