#pragma once
// Engine-internal (physics sources only): what the broadphase filter, the queries and the contact
// gathering read from any Bullet object of a PhysicsWorld, and conversions to Bullet's types.
#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "platform/core/Math.hpp"

namespace mega {

enum class PhysicsMotion : uint8_t { Static, Kinematic, Dynamic };

// Base of PhysicsCollider and PhysicsBody; every Bullet object's user pointer points at one.
struct PhysicsEntry {
    uint32_t serial = 0;     // creation order: stable pair keys and report order
    uint32_t layerBits = 1;  // one bit for a collider, the union of its colliders' for a body
    uint32_t group = 0;
    PhysicsMotion motion = PhysicsMotion::Static;
    bool isTrigger = false;
    bool isBody = false;
    // Someone reads this object's contact / trigger reports. Pairs that only report are made
    // only when one side listens; for a body, any of its colliders.
    bool listensContacts = true;
    bool listensTriggers = true;
};

inline PhysicsEntry* EntryOf(const btCollisionObject* object) {
    return static_cast<PhysicsEntry*>(object->getUserPointer());
}

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
            static_cast<float>(q.w())};
}
inline btTransform ToBt(Vector3 position, Quaternion rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace mega
