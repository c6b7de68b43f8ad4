#pragma once
// A stage event for a landmark: a monster stomping into the trigger volume cuts the landmark's
// pieces once more (each stomp takes another slice off the top).
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class BuildingDestruction;

class SliceOnStomp : public Component {
public:
    Ref<BuildingDestruction> buildingDestruction;
    float cooldown = 0.8f;  // seconds between two cuts, so one stomp is one cut

    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void Reflect(FieldBinder& f) override;

private:
    float wait_ = 0;
};

}  // namespace mega
