#pragma once
// Makes a UI element breathe: its local scale runs linearly from normalScale to targetScale and
// back, each way in `duration` seconds of frame time, for as long as the component runs.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mega {

class UIPulsar : public Component {
public:
    Ref<RectTransform> pulsarObject;
    Vector3 normalScale = Vector3::one();
    Vector3 targetScale = Vector3::one();
    float duration = 1;
    float currentTimer = 0;
    Vector3 currentScale = Vector3::one();
    bool isAddMode = true;

    void Awake() override;
    void Update() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
