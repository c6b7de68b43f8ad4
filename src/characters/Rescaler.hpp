#pragma once
// Sizes a monster: the uniform local scale of one transform.
#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "platform/Transform.hpp"

namespace mega {

class Rescaler : public Component {
public:
    Ref<Transform> currentTransform;

    void Rescale(float newScale);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
