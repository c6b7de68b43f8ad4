#include "ui/UIPulsar.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(UIPulsar);

void UIPulsar::Awake() {
    currentScale = normalScale;
    currentTimer = duration;
}

void UIPulsar::Update() {
    currentTimer -= Time::deltaTime();
    // A zero or negative duration would divide by zero: treat every frame as a whole half-cycle.
    float k = duration > 0 ? Mathf::Clamp01((duration - currentTimer) / duration) : 1.f;
    Vector3 from = isAddMode ? normalScale : targetScale;
    Vector3 to = isAddMode ? targetScale : normalScale;
    currentScale = from + (to - from) * k;
    if (pulsarObject.Exists()) pulsarObject->transform().SetLocalScale(currentScale);
    if (currentTimer <= 0) {
        // The overshoot is dropped: each half-cycle starts afresh.
        isAddMode = !isAddMode;
        currentTimer = duration;
    }
}

void UIPulsar::Reflect(FieldBinder& f) {
    f("pulsarObject", pulsarObject);
    f("normalScale", normalScale);
    f("targetScale", targetScale);
    f("duration", duration);
    f("currentTimer", currentTimer);
    f("currentScale", currentScale);
    f("isAddMode", isAddMode);
}

}  // namespace mega
