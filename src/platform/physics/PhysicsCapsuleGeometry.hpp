#pragma once
// Engine-internal (physics sources only): exact geometry of a capsule against a box or another
// capsule.
//
// Bullet sees a capsule as its segment with a margin of its radius, and a box as a box shrunk by
// its margin with that margin around it (rounded edges). Its general convex routines find the
// closest points of those cores by GJK, iteratively; for these pairs they can be had exactly in
// a handful of operations. These give what GJK converges to, and say so when the
// cores touch or overlap (a capsule sunk deeper than its radius), where the caller falls back to
// Bullet's own routines and their penetration solver.
#include "platform/physics/PhysicsEntry.hpp"

namespace mega {

// Cores closer than this are left to Bullet's routines.
constexpr btScalar kCapsuleTouchingCores = btScalar(1e-4);

// Closest points of the segment a-b and the box [-half, half] (all in the box's frame).
struct SegmentBoxClosest {
    btVector3 onSegment;
    btVector3 onBox;
    btScalar distance2 = 0;
};
SegmentBoxClosest ClosestSegmentBox(const btVector3& a, const btVector3& b, const btVector3& half);

// A segment along one of the box's axes that reaches into the box [-half, half]: the face
// direction (box frame) that takes it out soonest and how far it must go. False for a tilted
// segment, which is left to Bullet's penetration solver.
bool AxisSegmentPenetration(const btVector3& a, const btVector3& b, const btVector3& half, btVector3& normal,
                            btScalar& push);

// Ends of a capsule's segment in the box's frame.
void CapsuleSegmentIn(const btCapsuleShape& capsule, const btTransform& capsuleT, const btTransform& boxT,
                      btVector3& a, btVector3& b);

enum class CapsuleCast { Hit, Miss, Unsure };

// Closest points of the segments a0-a1 and b0-b1.
struct SegmentSegmentClosest {
    btVector3 onA;
    btVector3 onB;
    btScalar distance2 = 0;
};
SegmentSegmentClosest ClosestSegmentSegment(const btVector3& a0, const btVector3& a1, const btVector3& b0,
                                            const btVector3& b1);

// A capsule (not turning) moved by `delta` from `from` against a box that stays, the way
// Bullet's convex cast does it (conservative advancement to within a millimetre): the fraction
// of the move at the first touch and the box's normal there. Unsure: ask Bullet.
CapsuleCast CastCapsuleBox(const btCapsuleShape& capsule, const btTransform& from, const btVector3& delta,
                           const btBoxShape& box, const btTransform& boxT, btScalar& fraction, btVector3& normal);
// The same against a capsule that stays; the normal is the other capsule's.
CapsuleCast CastCapsuleCapsule(const btCapsuleShape& capsule, const btTransform& from, const btVector3& delta,
                               const btCapsuleShape& other, const btTransform& otherT, btScalar& fraction,
                               btVector3& normal);

}  // namespace mega
