/*
 * Eases a camera rig's follow offset towards a framing derived from a character's scale, while the
 * camera root's world rotation is held. Awake resolves the offset holder that ReZoom and Update
 * work through. ReZoom records the two ends of a transition and raises a flag, and Update then
 * advances it frame by frame until the timer runs out. Between transitions Update returns at once,
 * so the rig keeps its last offset.
 */
#include "camera/CameraZoom.hpp"

#include "platform/camera/CameraRig.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(CameraZoom);

namespace {
Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    // The shorter way round, as engines blend rotations.
    const float sign = Quaternion::Dot(a, b) < 0 ? -1.f : 1.f;
    Quaternion q(a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                 a.w + (sign * b.w - a.w) * t);
    // Blending component by component leaves a quaternion shorter than unit length between the
    // ends, so it has to be scaled back to be a rotation.
    return q.Normalized();
}
}  // namespace

void CameraZoom::Awake() {
    if (cameraRig.Exists()) cameraRigOffset = RefTo(cameraRig->GetComponent<CameraRig>());
}

void CameraZoom::ReZoom() {
    const Vector3 scale = characterTransform->localScale();
    startFollowOffset = cameraRigOffset->FollowOffset();
    // At a uniform scale of 2 this is (0, 32, -13), twice as high and twice as far back as at 1;
    // scale.x plays no part.
    targetFollowOffset = Vector3(0, kHeightPerScale * scale.y, kDistancePerScale * scale.z);
    targetTimerTime = kTransitionTime;
    currentTimerTime = 0;
    startRotation = targetRotation = playerCameraRoot->rotation();
    isFollowChanging = true;
}

void CameraZoom::Update() {
    if (!isFollowChanging) return;
    float t = currentTimerTime + Time::deltaTime();
    // The flag drops on the last frame, yet the rest still runs: the clamped time gives k = 1 and
    // the offset lands exactly on its target.
    if (t >= targetTimerTime) isFollowChanging = false;
    t = Mathf::Clamp(t, 0.f, targetTimerTime);
    currentTimerTime = t;
    const float k = Mathf::Clamp01(t / targetTimerTime);
    cameraRigOffset->SetFollowOffset(startFollowOffset + (targetFollowOffset - startFollowOffset) * k);
    // The root sits on its parent and keeps the world rotation it had at the call.
    playerCameraRoot->SetLocalPosition(Vector3::zero());
    playerCameraRoot->SetRotation(Nlerp(startRotation, targetRotation, k));
}

void CameraZoom::Reflect(FieldBinder& f) {
    f("characterTransform", characterTransform);
    f("cameraRig", cameraRig);
    f("playerCameraRoot", playerCameraRoot);
}

}  // namespace mega
