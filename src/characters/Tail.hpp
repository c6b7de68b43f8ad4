#pragma once
// The tail's strike: additional damage to whatever destructible its own collider hits first,
// buildings included.
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class BaseCharacter;
class BoxCollider;
class Damager;

class Tail : public Component {
public:
    Ref<Damager> damager;
    Ref<BaseCharacter> character;
    Ref<BoxCollider> thisCollier;

    void OnCollisionEnter(const Collision& collision) override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
