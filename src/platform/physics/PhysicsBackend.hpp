#pragma once
// Engine-internal (physics sources only): the Bullet objects of one PhysicsWorld.
//
// Only dynamic bodies are left to Bullet's own bookkeeping. Static and kinematic objects are kept
// asleep so the step never recomputes their bounds (their owner does when it moves them), and the
// dispatcher still lets moved objects meet what they touch. The broadphase filter pairs only what
// needs it: pairs that report, and dynamic bodies against what they collide with.
#include <memory>

#include "platform/physics/PhysicsCapsuleBoxAlgorithm.hpp"
#include "platform/physics/PhysicsEntry.hpp"
#include "platform/physics/PhysicsGridBroadphase.hpp"
#include "platform/physics/PhysicsLayerMatrix.hpp"

namespace mega {

// The box around a capsule or box object, by the same sums as the shapes' own getAabb without
// the virtual call; false for other shapes.
bool CapsuleOrBoxBounds(const btCollisionObject& object, btVector3& lo, btVector3& hi);

struct PhysicsBackend {
    PhysicsBackend();
    ~PhysicsBackend();
    PhysicsBackend(const PhysicsBackend&) = delete;
    PhysicsBackend& operator=(const PhysicsBackend&) = delete;

    // The broadphase rule: should these two ever be paired?
    bool ShouldPair(const PhysicsEntry& a, const PhysicsEntry& b) const;
    PhysicsGridBroadphase::PairClass PairClassOf(const btBroadphaseProxy& proxy) const;
    // Recomputes the broadphase box of an object after its pose or shape changed: Bullet's box
    // with its contact margin.
    void UpdateBounds(btCollisionObject& object);

    PhysicsLayerMatrix layers;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    PhysicsCapsuleBoxAlgorithm::CreateFunc capsuleBox;  // outlives the dispatcher that uses it
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<PhysicsGridBroadphase> broadphase;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
};

}  // namespace mega
