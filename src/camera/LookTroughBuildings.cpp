#include "camera/LookTroughBuildings.hpp"

#include "platform/camera/Camera.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "platform/physics/Physics.hpp"
#include "world/Building.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(LookTroughBuildings);

namespace {
constexpr float kCheckPeriod = 0.2f;  // real seconds: a paused game keeps checking
}

void LookTroughBuildings::Start() { StartSequence(Check()); }

Sequence LookTroughBuildings::Check() {
    co_await WaitForSecondsRealtime{kCheckPeriod};
    Ray ray = _mainCamera->ViewportPointToRay(_mainCamera->WorldToViewportPoint(playerTransform->position()));
    RaycastHit hit;
    if (Physics::Raycast(ray, hit)) {
        Building* inTheWay = hit.collider->gameObject().GetComponent<Building>();
        if (inTheWay == _currentBuilding.get()) co_await NextFrame();
        // A building that stays in the way is given back its default and made see-through again.
        if (_currentBuilding) {
            SetMaterial(*_currentBuilding, _defaultMat);
            _currentBuilding = nullptr;
        }
        if (inTheWay) {
            _currentBuilding = Ref<Building>(inTheWay);
            SetMaterial(*inTheWay, _transparentMat);
        }
    }
    StartSequence(Check());
}

void LookTroughBuildings::SetMaterial(Building& building, const std::shared_ptr<Material>& material) {
    if (auto* renderer = building.gameObject().GetComponentInChildren<MeshRenderer>()) renderer->SetMaterial(material);
}

void LookTroughBuildings::Reflect(FieldBinder& f) {
    f("_transparentMat", _transparentMat);
    f("_defaultMat", _defaultMat);
    f("playerTransform", playerTransform);
    f("_mainCamera", _mainCamera);
}

}  // namespace mega
