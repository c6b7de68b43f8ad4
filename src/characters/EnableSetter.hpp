#pragma once
// The colliders of an object that go on and off together; for a monster, the ones that other
// bodies can hit.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class Collider;

class EnableSetter : public Component {
public:
    std::vector<Ref<Collider>> colliders;

    // In array order.
    void Activate();
    void Deactivate();

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
