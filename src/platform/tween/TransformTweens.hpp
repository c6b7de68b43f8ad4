#pragma once
// Tweens of a Transform on the game's tween engine. Their target key is the transform's scene
// object, so DOKill(transform) or TweenEngine::Kill(&gameObject) stops them all; in safe mode a
// tween of a destroyed object is killed silently. Positions and rotations without "Local" are
// world values; scale is local.
#include "platform/core/Math.hpp"
#include "platform/tween/Tweener.hpp"

namespace mega {

class Transform;

// The key the tweens of this transform are filed under.
const void* TweenTarget(const Transform& transform);

Tweener& DOMove(Transform& transform, Vector3 end, float duration);
// Only the height moves; x and z stay free for other motion.
Tweener& DOMoveY(Transform& transform, float endY, float duration);
Tweener& DOLocalMove(Transform& transform, Vector3 end, float duration);
Tweener& DOLocalMoveY(Transform& transform, float endY, float duration);
Tweener& DOJump(Transform& transform, Vector3 end, float jumpPower, int numJumps, float duration);
// To the Euler angles (degrees) the shortest way.
Tweener& DORotate(Transform& transform, Vector3 endEuler, float duration);
Tweener& DOLocalRotate(Transform& transform, Vector3 endEuler, float duration);
Tweener& DOScale(Transform& transform, Vector3 end, float duration);
Tweener& DOScale(Transform& transform, float end, float duration);
// Shakes of the local position and local rotation; they end on the pose they started from.
Tweener& DOShakePosition(Transform& transform, float duration, float strength = 1, int vibrato = 10,
                         float randomness = 90, bool snapping = false, bool fadeOut = true);
Tweener& DOShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                         float randomness = 90, bool snapping = false, bool fadeOut = true);
Tweener& DOShakeRotation(Transform& transform, float duration, float strength = 90, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
Tweener& DOShakeRotation(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
Tweener& DOPunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                      float elasticity = 1);
// Kills the tweens of the transform's object; returns how many.
int DOKill(Transform& transform, bool complete = false);

}  // namespace mega
