/*
 * Compares the owner's position, projected into the camera's viewport, with a rectangle and raises
 * one of two events with the result. Initialize supplies the camera and turns the checking on.
 */
#include "characters/CameraVisibilityChecker.hpp"

#include "platform/camera/Camera.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(CameraVisibilityChecker);

void CameraVisibilityChecker::Initialize(Ref<Camera> camera) {
    mainCamera = std::move(camera);
    isCheck = true;
}

bool CameraVisibilityChecker::IsOutside(Vector3 v, Vector2 min, Vector2 max) {
    // With bounds (0, 0) to (1, 1), the point (1, 0.5, 3) is inside because the edges count, while
    // (0.5, 0.5, -2) is outside because its depth is negative.
    return v.x < min.x || v.x > max.x || v.y < min.y || v.z < 0 || v.y > max.y;
}

void CameraVisibilityChecker::FixedUpdate() {
    // A checker whose camera is gone has nothing to test against.
    if (!isCheck || !mainCamera.Exists()) return;
    Transform& owner = transform();
    const Vector3 viewport = mainCamera->WorldToViewportPoint(owner.position());
    if (IsOutside(viewport, minSpawnPosition, maxSpawnPosition)) Hided.Invoke(owner);
    else
        Showed.Invoke(owner);
}

void CameraVisibilityChecker::Reflect(FieldBinder& f) {
    f("mainCamera", mainCamera);
    f("minSpawnPosition", minSpawnPosition);
    f("maxSpawnPosition", maxSpawnPosition);
    f("isCheck", isCheck);
}

}  // namespace mega
