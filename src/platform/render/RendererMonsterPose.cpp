/*
 * Turns the animator's weighted states into one matrix per bone. For each part, StateAngles gives
 * the angles a single state wants, BoneAngles sums them by weight, and About makes the sum a
 * rotation around the part's pivot. Compute chains these local matrices down the parent links,
 * starting from Root, which carries the bob and the fall of the whole body. Nothing is kept
 * between calls.
 */
#include "platform/render/RendererMonsterPose.hpp"

#include <cmath>
#include <string>

#include "platform/animation/Animator.hpp"
#include "platform/geometry/ProceduralModels.hpp"

namespace mega {

namespace {

using PM = ProceduralModels;
constexpr float kTau = 6.2831853f;

float Bump(float t) { return std::sin(Mathf::Clamp01(t) * Mathf::PI); }  // 0 -> 1 -> 0

// The angles one playing state adds to a bone, at full weight.
Vector3 StateAngles(const std::string& state, float t, int bone) {
    // Only the fraction of t counts, so a state can loop on: t = 2.25 gives a quarter turn, where
    // the sine is 1.
    float loop = (t - std::floor(t)) * kTau;
    if (state == "Walk") {
        float s = std::sin(loop);
        switch (bone) {
            // Each arm takes the sign of the opposite leg, so left leg and right arm swing
            // together.
            case PM::kLegL: return {35 * s, 0, 0};
            case PM::kLegR: return {-35 * s, 0, 0};
            case PM::kArmL: return {-22 * s, 0, 0};
            case PM::kArmR: return {22 * s, 0, 0};
            case PM::kTail: return {0, 18 * s, 0};
            case PM::kBody: return {4, 0, 4 * s};
            case PM::kHead: return {-3, 0, -3 * s};
        }
    } else if (state == "Idle") {
        float s = std::sin(loop);
        switch (bone) {
            case PM::kHead: return {3 * s, 4 * std::sin(loop * 0.5f), 0};
            case PM::kTail: return {0, 9 * s, 0};
            case PM::kArmL: return {-4 * s, 0, -3};
            case PM::kArmR: return {-4 * s, 0, 3};
        }
    } else if (state == "Attack_hand") {
        // The claws reach forward at rest: raise them, then slash down and across.
        if (bone == PM::kArmR) return {-70 * Bump(t * 1.8f) + 45 * Bump((t - 0.45f) * 1.8f), 35 * Bump(t), 0};
        if (bone == PM::kBody) return {10 * Bump(t), -12 * Bump(t), 0};
    } else if (state == "Attack_leg") {
        // The kick is over at t = 1 / 1.3, about 0.77; the clamp in Bump then holds the leg at
        // rest while the body finishes its lean.
        if (bone == PM::kLegR) return {-75 * Bump(t * 1.3f), 0, 0};
        if (bone == PM::kBody) return {-8 * Bump(t), 0, 0};
    } else if (state == "Attack_tail" || state == "Attack_tail_special") {
        float swing = state == "Attack_tail" ? 70.f : 110.f;
        if (bone == PM::kTail) return {-10 * Bump(t), swing * std::sin(Mathf::Clamp01(t) * kTau), 0};
        // The body turns against the tail by half its swing: 35 degrees for 70.
        if (bone == PM::kBody) return {0, -swing * 0.5f * std::sin(Mathf::Clamp01(t) * kTau), 0};
    } else if (state == "Death") {
        // Clamped rather than looped, so the pose is reached at t = 0.67 and then held.
        if (bone == PM::kHead) return {-30 * Mathf::Clamp01(t * 1.5f), 0, 0};
        if (bone == PM::kArmL || bone == PM::kArmR) return {-60 * Mathf::Clamp01(t * 1.5f), 0, 0};
    }
    return {};
}

// The right-hand matrix applies first: pivot to the origin, rotate, move back. The pivot itself
// stays where it was.
Matrix4x4 About(Vector3 pivot, Vector3 degrees) {
    return Matrix4x4::TRS(pivot, Quaternion::Euler(degrees), Vector3::one()) *
           Matrix4x4::TRS(pivot * -1.f, Quaternion::identity(), Vector3::one());
}

// The whole body: a bob while walking, toppling backwards when dying.
Matrix4x4 Root(const std::vector<AnimatorPoseValue>& pose) {
    float bob = 0, fall = 0;
    for (const auto& p : pose) {
        if (p.state == "Walk") bob += p.weight * 0.07f * std::fabs(std::sin((p.normalizedTime - std::floor(p.normalizedTime)) * kTau));
        if (p.state == "Death") {
            // Squaring makes the fall start slowly and speed up: at time 0.4, k is 0.5 and the
            // body has tipped a quarter of 82 degrees, 20.5. From 0.8 on it lies still.
            float k = Mathf::Clamp01(p.normalizedTime / 0.8f);
            fall += p.weight * k * k;
        }
    }
    Matrix4x4 lift = Matrix4x4::TRS({0, bob, 0}, Quaternion::identity(), Vector3::one());
    return lift * About({0, 0, -0.4f}, {-82 * fall, 0, 0});
}

}  // namespace

Vector3 RendererMonsterPose::BoneAngles(int bone, const std::vector<AnimatorPoseValue>& pose) {
    Vector3 sum;
    for (const auto& p : pose) sum += StateAngles(p.state, p.normalizedTime, bone) * p.weight;
    return sum;
}

RendererMonsterPose::Bones RendererMonsterPose::Compute(const ProceduralModel& model,
                                                        const std::vector<AnimatorPoseValue>& pose) {
    Bones bones;
    Matrix4x4 root = Root(pose);
    size_t n = std::min<size_t>(model.parts.size(), kMaxBones);
    for (size_t i = 0; i < n; ++i) {
        const ModelPart& part = model.parts[i];
        // The part index doubles as the bone id, so part order must match the PM::k constants.
        Matrix4x4 local = About(part.pivot, BoneAngles(static_cast<int>(i), pose));
        // Parents come before their children in part order.
        bool hasParent = part.parent >= 0 && static_cast<size_t>(part.parent) < i;
        bones[i] = (hasParent ? bones[static_cast<size_t>(part.parent)] : root) * local;
    }
    return bones;
}

}  // namespace mega
