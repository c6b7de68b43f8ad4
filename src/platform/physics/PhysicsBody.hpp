#pragma once
// Engine-internal (physics sources only): one dynamic rigid body of a PhysicsWorld.
#include <memory>
#include <vector>

#include "platform/physics/PhysicsEntry.hpp"

namespace mega {

struct PhysicsCollider;

struct PhysicsBody : PhysicsEntry {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<PhysicsCollider*> colliders;  // attached, enabled or not
    std::vector<PhysicsCollider*> children;   // the enabled ones, in compound child order
    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    int layer = 0;
    bool enabled = true;
    bool inWorld = false;
    void* user = nullptr;
    size_t slot = 0;
};

}  // namespace mega
