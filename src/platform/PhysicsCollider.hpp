#pragma once
// Engine-internal (physics sources only): one collider of a PhysicsWorld and its Bullet objects.
#include <memory>

#include "platform/PhysicsEntry.hpp"
#include "platform/PhysicsShape.hpp"

namespace mega {

struct PhysicsBody;

struct PhysicsCollider : PhysicsEntry {
    PhysicsShape shape;
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;  // views into shape.mesh
    btCollisionObject object;     // the standalone object; unused while part of a body
    PhysicsBody* body = nullptr;  // the body holding this collider as a compound child
    int childIndex = -1;
    Vector3 position;  // world pose, or relative to the body
    Quaternion rotation;
    int layer = 0;
    bool enabled = true;
    bool inWorld = false;
    // A capsule that may overlap something (just enabled, moved by hand or resized) is pushed out
    // at its next move.
    bool needsRecovery = true;
    void* user = nullptr;
    size_t slot = 0;  // index in the world's list
};

}  // namespace mega
