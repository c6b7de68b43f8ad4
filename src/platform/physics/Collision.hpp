#pragma once
// What a contact report hands to OnCollisionEnter/Stay/Exit: the other side and the touching points.
#include <vector>

#include "platform/core/Math.hpp"

namespace mega {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // points from the other side toward this side
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0;  // negative while the shapes overlap
};

struct Collision {
    Collider* collider = nullptr;      // the other side's collider
    GameObject* gameObject = nullptr;  // the other side's body object, or its collider's object
    Rigidbody* rigidbody = nullptr;    // the other side's rigid body, if any
    std::vector<ContactPoint> contacts;  // empty on exit

    int contactCount() const { return static_cast<int>(contacts.size()); }
    // An out-of-range index gives an empty point (with the colliders filled in) instead of a crash.
    ContactPoint GetContact(int i) const;
};

}  // namespace mega
