#include "camera/LookTroughBuildings.hpp"

#include <array>
#include <limits>

#include "platform/camera/Camera.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "world/Building.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(LookTroughBuildings);

namespace {

constexpr float kCheckPeriod = 0.2f;  // real seconds: a paused game keeps checking

// What can stand in the way in the picture: buildings, monsters and the ground. The edge walls
// are invisible, and crowds, units, props and effects are too small to hide the monster; any of
// them first on the line would hide the building behind it from the check.
int SightLayers() {
    int mask = Physics::LayerMaskGetMask({"Building", "Monster", "Ground"});
    return mask ? mask : Physics::DefaultRaycastLayers;
}

}  // namespace

void LookTroughBuildings::Start() { StartSequence(Check()); }

std::array<Vector3, LookTroughBuildings::kSightPoints> LookTroughBuildings::SightPoints() const {
    Vector3 feet = playerTransform->position();
    std::array<Vector3, kSightPoints> points;
    points.fill(feet);
    auto* renderer = playerTransform->gameObject().GetComponentInChildren<MeshRenderer>();
    if (!renderer) return points;
    Bounds body = renderer->WorldBounds();
    Vector3 c = body.center, reach = body.extents * 0.7f;
    float low = body.min().y + 0.1f * body.size().y;
    points[1] = c;
    points[2] = {c.x, body.max().y, c.z};
    points[3] = {c.x - reach.x, low, c.z};
    points[4] = {c.x + reach.x, low, c.z};
    points[5] = {c.x, low, c.z - reach.z};
    points[6] = {c.x, low, c.z + reach.z};
    return points;
}

LookTroughBuildings::Sight LookTroughBuildings::Look() const {
    Sight sight;
    float nearest = std::numeric_limits<float>::infinity();
    for (Vector3 point : SightPoints()) {
        Ray ray = _mainCamera->ViewportPointToRay(_mainCamera->WorldToViewportPoint(point));
        RaycastHit hit;
        // Up to the point only: past it lies what is behind the monster.
        if (!Physics::Raycast(ray, hit, Vector3::Distance(ray.origin, point), SightLayers())) continue;
        sight.seen = true;
        Building* building = hit.collider->gameObject().GetComponent<Building>();
        if (building && hit.distance < nearest) {
            nearest = hit.distance;
            sight.inTheWay = building;
        }
    }
    return sight;
}

Sequence LookTroughBuildings::Check() {
    co_await WaitForSecondsRealtime{kCheckPeriod};
    Sight sight = Look();
    if (sight.seen) {
        Building* inTheWay = sight.inTheWay;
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
