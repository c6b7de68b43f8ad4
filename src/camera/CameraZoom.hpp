#pragma once
// Keeps the follow camera at a distance that matches the player's monster's size: each ReZoom
// eases the rig's follow offset linearly, over 0.4 s, to the framing for the current scale.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class CameraRig;
class Transform;

class CameraZoom : public Component {
public:
    static constexpr float kTransitionTime = 0.4f;
    // The follow offset at scale 1; it grows with the monster.
    static constexpr float kHeightPerScale = 16;
    static constexpr float kDistancePerScale = -6.5f;

    Ref<Transform> characterTransform;
    Ref<CameraRig> cameraRig;
    Ref<Transform> playerCameraRoot;
    Ref<CameraRig> cameraRigOffset;  // the rig's follow-offset holder, looked up at creation
    float targetTimerTime = 0;
    float currentTimerTime = 0;
    Vector3 startFollowOffset;
    Vector3 targetFollowOffset;
    Quaternion startRotation;
    Quaternion targetRotation;
    bool isFollowChanging = false;

    // A call during a running transition restarts from the current offset with a full 0.4 s.
    void ReZoom();

    void Awake() override;
    void Update() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
