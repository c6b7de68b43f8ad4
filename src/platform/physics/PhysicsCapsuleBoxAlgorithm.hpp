#pragma once
// Engine-internal (physics sources only): the step's contact test between a capsule and a box,
// with the exact closest points of PhysicsCapsuleGeometry instead of Bullet's general GJK test. It
// matters because every walker stands on a ground box and many lean on buildings. Cores that
// touch or overlap still go to GJK and its penetration solver, as the general test would.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include "platform/physics/PhysicsCapsuleGeometry.hpp"

namespace mega {

class PhysicsCapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    PhysicsCapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                               const btCollisionObjectWrapper* body1, btConvexPenetrationDepthSolver* solver);
    ~PhysicsCapsuleBoxAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // no continuous collision for these pairs
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
    }

    // Registered for both orders (capsule-box and box-capsule).
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
        btGjkEpaPenetrationDepthSolver solver;
    };

private:
    void ByGjk(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
               const btDispatcherInfo& info, btManifoldResult* result, btScalar maxDistance);

    btConvexPenetrationDepthSolver* solver_;
    btPersistentManifold* manifold_ = nullptr;
    bool ownManifold_ = false;
};

}  // namespace mega
