#pragma once
// The shape of one collider in its own frame, sizes already scaled to the world.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.hpp"

namespace mega {

enum class PhysicsShapeType : uint8_t { Box, Sphere, Capsule, Mesh };

// Triangles of a static mesh collider: three indices per triangle into `vertices`.
struct PhysicsMesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

struct PhysicsShape {
    PhysicsShapeType type = PhysicsShapeType::Box;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    float radius = 0.5f;                     // sphere, capsule
    float height = 2.f;                      // capsule: total height along local y, caps included
    std::shared_ptr<const PhysicsMesh> mesh;

    static PhysicsShape Box(Vector3 halfExtents) {
        PhysicsShape s;
        s.type = PhysicsShapeType::Box;
        s.halfExtents = halfExtents;
        return s;
    }
    static PhysicsShape Sphere(float radius) {
        PhysicsShape s;
        s.type = PhysicsShapeType::Sphere;
        s.radius = radius;
        return s;
    }
    static PhysicsShape Capsule(float radius, float height) {
        PhysicsShape s;
        s.type = PhysicsShapeType::Capsule;
        s.radius = radius;
        s.height = height;
        return s;
    }
    static PhysicsShape Mesh(std::shared_ptr<const PhysicsMesh> mesh) {
        PhysicsShape s;
        s.type = PhysicsShapeType::Mesh;
        s.mesh = std::move(mesh);
        return s;
    }
    bool operator==(const PhysicsShape& o) const {
        return type == o.type && halfExtents == o.halfExtents && radius == o.radius && height == o.height &&
               mesh == o.mesh;
    }
};

}  // namespace mega
