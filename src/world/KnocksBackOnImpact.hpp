#pragma once
// Throws a monster back from what it struck: a dash against its own facing.
#include "platform/core/Component.hpp"

namespace mega {

class BaseCharacter;

class KnocksBackOnImpact : public Component {
public:
    void ThrowBack(BaseCharacter& damager);
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
