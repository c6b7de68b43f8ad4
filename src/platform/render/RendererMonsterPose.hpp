#pragma once
// The monster's procedural skeleton pose: bone matrices (model space, rest -> posed) from the
// animator's playing states. Walk swings legs, arms and tail; the attack states swing the hand,
// the leg or the tail; death topples the body. Pure math, so it is unit tested.
#include <array>
#include <vector>

#include "platform/core/Math.hpp"

namespace mega {

struct ProceduralModel;
struct AnimatorPoseValue;

class RendererMonsterPose {
public:
    static constexpr int kMaxBones = 8;
    using Bones = std::array<Matrix4x4, kMaxBones>;

    // `pose` as Animator::PoseValues gives it. Parents must come before children in part order.
    static Bones Compute(const ProceduralModel& model, const std::vector<AnimatorPoseValue>& pose);
    // Rotation of one bone in degrees (pitch x, yaw y, roll z) for a pose.
    static Vector3 BoneAngles(int bone, const std::vector<AnimatorPoseValue>& pose);
};

}  // namespace mega
