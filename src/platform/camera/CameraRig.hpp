#pragma once
// A follow-camera rig: keeps its object at the follow target plus an offset, and turns it to
// look at the look-at target. Damping eases the follow (0 = rigid).
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class Transform;

class CameraRig : public Component {
public:
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    Vector3 followOffset{0, 16, -6.5f};  // world-space offset from the follow target
    float damping = 0;                   // seconds to close most of the gap

    Vector3 FollowOffset() const { return followOffset; }
    void SetFollowOffset(Vector3 offset) { followOffset = offset; }
    // Jumps straight to the target (stage start, teleports).
    void Snap();

    void LateUpdate() override;
    void Reflect(FieldBinder& f) override;

private:
    void Place(float t);
};

}  // namespace mega
