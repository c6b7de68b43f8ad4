#pragma once
// Sizes a monster: the uniform local scale of one transform.
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

class Rescaler : public Component {
public:
    Ref<Transform> currentTransform;

    void Rescale(float newScale);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
