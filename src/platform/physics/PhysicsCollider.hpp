#pragma once
// Engine-internal (physics sources only): one collider of a PhysicsWorld and its Bullet objects.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsEntry.hpp"
#include "platform/physics/PhysicsShape.hpp"

namespace mega {

struct PhysicsBody;

// The static solid objects around a walker that it collides with, and their boxes, as the
// capsule mover last looked them up: kept from move to move while the walker stays inside
// `lo`..`hi` and nothing static changes (the broadphase's static epoch holds). Only the mover
// reads it.
struct PhysicsStaticSurroundings {
    struct Kept {
        btCollisionObject* object;
        btVector3 lo, hi;
    };
    uint64_t epoch = 0;  // 0: nothing kept
    uint32_t mask = 0;   // the layers looked for
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
    std::vector<Kept> objects;
};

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
    PhysicsStaticSurroundings surroundings;
    void* user = nullptr;
    size_t slot = 0;  // index in the world's list
};

}  // namespace mega
