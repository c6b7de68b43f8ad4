/*
 * Makes the contact of one capsule and box pair in the physics step. Each pass measures the gap
 * between the capsule's core segment and the box's core in the box's frame, and that gap picks the
 * route: a contact from the closest points, a push out through the nearest face when the cores
 * meet, or GJK when they meet and the segment is tilted against the box. The manifold is kept
 * between passes, so a pass adds to what earlier ones found.
 */
#include "platform/physics/PhysicsCapsuleBoxAlgorithm.hpp"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace mega {

// The manifold handed in may be null; the first processCollision then gets one from the
// dispatcher.
PhysicsCapsuleBoxAlgorithm::PhysicsCapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1,
                                                       btConvexPenetrationDepthSolver* solver)
    : btActivatingCollisionAlgorithm(ci, body0, body1), solver_(solver), manifold_(ci.m_manifold) {}

PhysicsCapsuleBoxAlgorithm::~PhysicsCapsuleBoxAlgorithm() {
    // Only a manifold obtained here goes back; one that was passed in stays with its giver.
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void PhysicsCapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                  const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                                  btManifoldResult* result) {
    if (!manifold_) {
        manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        ownManifold_ = true;
    }
    // Must come before any addContactPoint, which writes into this manifold.
    result->setPersistentManifold(manifold_);

    const bool capsuleFirst = body0->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* capsuleWrap = capsuleFirst ? body0 : body1;
    const btCollisionObjectWrapper* boxWrap = capsuleFirst ? body1 : body0;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btScalar radius = capsule->getMargin();  // a capsule's whole radius is its margin
    const btScalar boxMargin = box->getMargin();
    // As the general test: anything nearer than the margins plus the breaking distance.
    const btScalar maxDistance =
        radius + boxMargin + manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;

    const btTransform& boxT = boxWrap->getWorldTransform();
    btVector3 a, b;
    // In the box's frame the box is axis-aligned and centred on the origin, and distances stay the
    // same.
    CapsuleSegmentIn(*capsule, capsuleWrap->getWorldTransform(), boxT, a, b);
    const SegmentBoxClosest closest = ClosestSegmentBox(a, b, box->getHalfExtentsWithoutMargin());

    btVector3 out;
    btScalar push = 0;
    if (closest.distance2 < kCapsuleTouchingCores * kCapsuleTouchingCores) {
        if (!AxisSegmentPenetration(a, b, box->getHalfExtentsWithoutMargin(), out, push)) {
            ByGjk(body0, body1, info, result, maxDistance);
        } else {
            // Sunk in: the deepest end of the segment, pushed out along the nearest face.
            const btVector3 n = boxT.getBasis() * out;  // box -> capsule
            // The end with the smaller reach along the way out lies farthest from that face. With
            // a radius of 0.5, a margin of 0.04 and that end 0.1 below the core's top face, the
            // depth is -0.64 and the box's contact point lies 0.14 above the end, on its outer
            // surface.
            const btVector3 deepest = boxT(out.dot(a) < out.dot(b) ? a : b);
            const btScalar depth = -(push + radius + boxMargin);
            if (capsuleFirst)
                result->addContactPoint(n, deepest + n * (push + boxMargin), depth);
            else
                result->addContactPoint(-n, deepest - n * radius, depth);
        }
    } else if (closest.distance2 <= maxDistance * maxDistance) {
        // Gaps below kCapsuleTouchingCores went the other way, so the division by distance below
        // has no near-zero divisor.
        const btScalar distance = btSqrt(closest.distance2);
        const btVector3 n = boxT.getBasis() * ((closest.onSegment - closest.onBox) / distance);  // box -> capsule
        // Negative when the surfaces overlap: cores 0.52 apart with a radius of 0.5 and a margin
        // of 0.04 give -0.02. Small positive gaps are reported too, so a contact can exist just
        // before touch.
        const btScalar depth = distance - radius - boxMargin;
        // The normal is on body 1 pointing at body 0, the point on body 1's surface.
        if (capsuleFirst)
            result->addContactPoint(n, boxT(closest.onBox) + n * boxMargin, depth);
        else
            result->addContactPoint(-n, boxT(closest.onSegment) - n * radius, depth);
    }
    // Runs even when this pass added nothing, so old points that have drifted apart are dropped.
    if (ownManifold_) result->refreshContactPoints();
}

void PhysicsCapsuleBoxAlgorithm::ByGjk(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                       const btDispatcherInfo& info, btManifoldResult* result, btScalar maxDistance) {
    const auto* shape0 = static_cast<const btConvexShape*>(body0->getCollisionShape());
    const auto* shape1 = static_cast<const btConvexShape*>(body1->getCollisionShape());
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(shape0, shape1, &simplex, solver_);
    gjk.setMinkowskiA(shape0);
    gjk.setMinkowskiB(shape1);
    btGjkPairDetector::ClosestPointInput input;
    input.m_maximumDistanceSquared = maxDistance * maxDistance;
    input.m_transformA = body0->getWorldTransform();
    input.m_transformB = body1->getWorldTransform();
    // The shapes went in as body 0 and body 1, so the result needs no flip for the capsule's place
    // in the pair.
    gjk.getClosestPoints(input, *result, info.m_debugDraw);
}

btCollisionAlgorithm* PhysicsCapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    // The dispatcher's pool holds blocks sized for Bullet's own algorithms.
    static_assert(sizeof(PhysicsCapsuleBoxAlgorithm) <= sizeof(btConvexConvexAlgorithm));
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(PhysicsCapsuleBoxAlgorithm));
    // Built in the dispatcher's memory, so it must go back there and not through delete. It
    // borrows this object's solver, which has to outlive it.
    return new (memory) PhysicsCapsuleBoxAlgorithm(ci, body0, body1, &solver);
}

}  // namespace mega
