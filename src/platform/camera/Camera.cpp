/*
 * Picks the main camera and converts between world and viewport space. Both point conversions
 * share a cached pose and lens from CurrentView, while the two matrices are built afresh on each
 * call.
 */
#include "platform/camera/Camera.hpp"

#include <cmath>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Camera);

// Null without a current scene or an enabled camera. The strict comparison keeps the first found
// among equal depths.
Camera* Camera::main() {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : scene->FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

// Hundreds of visibility checks a step ask the same camera: its pose and lens are worked out
// once per change.
const Camera::View& Camera::CurrentView() const {
    // The transform's version stands in for comparing position and rotation. A new value derived
    // from another field must add that field to this test, or it goes stale.
    const Transform& t = transform();
    if (view_.version != t.version() || view_.fieldOfView != fieldOfView || view_.aspect != aspect) {
        view_.version = t.version();
        view_.fieldOfView = fieldOfView;
        view_.aspect = aspect;
        view_.position = t.position();
        view_.toCamera = Quaternion::Inverse(t.rotation());
        view_.tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    }
    return view_;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const View& view = CurrentView();
    Vector3 local = view.toCamera * (world - view.position);
    float depth = local.z;
    // Behind the camera the projection flips, as in any engine; callers test z.
    float d = std::fabs(depth) < 1e-6f ? 1e-6f : depth;
    // At 60 degrees tanHalf is about 0.577, so a point 10 ahead and 5.77 up gives ny = 1 and a
    // viewport y of 1, the top edge. The returned z is the true depth, not the substitute.
    float nx = local.x / (d * view.tanHalf * aspect);
    float ny = local.y / (d * view.tanHalf);
    return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, depth};
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    const View& view = CurrentView();
    Vector3 local{(viewport.x * 2 - 1) * view.tanHalf * aspect, (viewport.y * 2 - 1) * view.tanHalf, 1};
    Vector3 dir = (Quaternion::Inverse(view.toCamera) * local).Normalized();
    // The start lies nearClipPlane units along the ray itself, not at that depth.
    return {view.position + dir * nearClipPlane, dir};
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Unit scale replaces the transform's own, so a scaled object does not distort the view.
    return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

void Camera::Reflect(FieldBinder& f) {
    f("fieldOfView", fieldOfView);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("aspect", aspect);
    f("backgroundColor", backgroundColor);
    f("depth", depth);
}

}  // namespace mega
