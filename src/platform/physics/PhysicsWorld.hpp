#pragma once
// One collision world per stage, on Bullet, behind our own types: colliders (box, sphere, capsule,
// static triangle mesh) that are static or kinematic, dynamic rigid bodies made of colliders,
// triggers, 32 layers with a collision matrix, capsule moves that sweep and slide, contact and
// trigger reports gathered once per step, and nearest-hit ray casts.
//
// Handles are owned by the world and stay valid until destroyed (or until their body is).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/physics/PhysicsLayerMatrix.hpp"
#include "platform/physics/PhysicsShape.hpp"

namespace mega {

struct PhysicsCollider;
struct PhysicsBody;

struct PhysicsColliderDesc {
    PhysicsShape shape;
    // World pose of the shape; relative to the body's pose when attached to a body.
    Vector3 position;
    Quaternion rotation;
    int layer = 0;
    bool isTrigger = false;
    // Moved often (controllers, parts of moving objects); static otherwise. Static colliders may
    // still be moved, they just never pair with each other.
    bool kinematic = false;
    // Colliders sharing a non-zero group make one body: they never touch or block each other.
    uint32_t group = 0;
    bool enabled = true;
    // Whether anyone reads this collider's contact and trigger reports (see SetListening).
    bool listensContacts = true;
    bool listensTriggers = true;
    void* user = nullptr;
};

struct PhysicsBodyDesc {
    Vector3 position;
    Quaternion rotation;
    float mass = 1.f;
    float drag = 0.f;  // share of the velocity lost per second, as game engines define it
    float angularDrag = 0.05f;
    bool useGravity = true;
    int layer = 0;
    uint32_t group = 0;  // given to the colliders attached to the body
    bool enabled = true;
    void* user = nullptr;
};

enum class ContactPhase : uint8_t { Begin, Stay, Exit };

struct PhysicsContactPoint {
    Vector3 point;
    Vector3 normal;  // from b toward a
    float separation = 0;  // negative while the shapes overlap
};

struct PhysicsContactReport {
    ContactPhase phase = ContactPhase::Begin;
    PhysicsCollider* a = nullptr;  // the lower creation serial of the two
    PhysicsCollider* b = nullptr;
    void* userA = nullptr;
    void* userB = nullptr;
    uint32_t firstPoint = 0;  // range of contactPoints(); empty on Exit
    uint32_t pointCount = 0;
};

struct PhysicsTriggerReport {
    bool entered = true;  // false: left
    PhysicsCollider* a = nullptr;  // at least one of a and b is a trigger
    PhysicsCollider* b = nullptr;
    void* userA = nullptr;
    void* userB = nullptr;
};

struct PhysicsRayHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    PhysicsCollider* collider = nullptr;
    void* user = nullptr;
};

struct CapsuleMoveSettings {
    float stepOffset = 0.3f;  // obstacles whose top is at most this far above the feet are climbed
    float slopeLimit = 45.f;  // degrees; steeper surfaces block like walls
};

enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
    return (static_cast<uint8_t>(flags) & static_cast<uint8_t>(flag)) != 0;
}

struct CapsuleMoveResult {
    Vector3 position;  // capsule centre after the move
    CollisionFlags flags = CollisionFlags::None;
};

class PhysicsWorld {
public:
    static constexpr float kContactOffset = 0.01f;  // shapes this close count as touching
    static constexpr float kUnlimited = 3.402823466e38f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Layers. All pairs collide and report until told otherwise.
    const PhysicsLayerMatrix& layers() const;
    void SetLayerCollision(int a, int b, bool collide);
    void SetLayerReporting(int a, int b, bool report);
    // Replaces the whole matrix at once (one re-pairing instead of one per pair).
    void SetLayers(const PhysicsLayerMatrix& layers);
    void SetGravity(Vector3 gravity);
    Vector3 gravity() const;

    // Colliders. With a body, the collider becomes part of the body (it must not be a trigger
    // or a mesh) and its pose is relative to the body.
    PhysicsCollider* CreateCollider(const PhysicsColliderDesc& desc, PhysicsBody* body = nullptr);
    void DestroyCollider(PhysicsCollider* collider);
    // A disabled collider leaves the world: no contacts, queries or blocking.
    void SetEnabled(PhysicsCollider* collider, bool enabled);
    bool IsEnabled(const PhysicsCollider* collider) const;
    void SetPose(PhysicsCollider* collider, Vector3 position, Quaternion rotation);
    void SetShape(PhysicsCollider* collider, const PhysicsShape& shape);
    void SetLayer(PhysicsCollider* collider, int layer);
    void SetTrigger(PhysicsCollider* collider, bool isTrigger);
    // Pairs that collide without a dynamic body, and trigger pairs, are only tracked (and only
    // reported) while one side listens: walkers on the ground they stand on cost nothing.
    void SetListening(PhysicsCollider* collider, bool contacts, bool triggers);
    Vector3 Position(const PhysicsCollider* collider) const;  // world
    // World-space box around the shape at its current pose, also while disabled.
    Bounds GetBounds(const PhysicsCollider* collider) const;
    void* User(const PhysicsCollider* collider) const;
    int colliderCount() const;

    // Dynamic rigid bodies.
    PhysicsBody* CreateBody(const PhysicsBodyDesc& desc);
    // Also destroys the colliders attached to it.
    void DestroyBody(PhysicsBody* body);
    void SetBodyEnabled(PhysicsBody* body, bool enabled);
    // Teleports; velocities are kept.
    void SetBodyPose(PhysicsBody* body, Vector3 position, Quaternion rotation);
    void SetBodyMass(PhysicsBody* body, float mass);
    void SetBodyDrag(PhysicsBody* body, float drag, float angularDrag);
    void SetBodyGravity(PhysicsBody* body, bool useGravity);
    Vector3 BodyPosition(const PhysicsBody* body) const;
    Quaternion BodyRotation(const PhysicsBody* body) const;
    Vector3 Velocity(const PhysicsBody* body) const;
    void SetVelocity(PhysicsBody* body, Vector3 velocity);
    Vector3 AngularVelocity(const PhysicsBody* body) const;  // radians per second
    void SetAngularVelocity(PhysicsBody* body, Vector3 velocity);
    // Instantaneous: the velocity changes by impulse / mass, the spin by inertia^-1 * impulse.
    void AddImpulse(PhysicsBody* body, Vector3 impulse);
    void AddTorqueImpulse(PhysicsBody* body, Vector3 impulse);
    // World position of the body's centre of mass.
    Vector3 CenterOfMass(const PhysicsBody* body) const;
    bool IsSleeping(const PhysicsBody* body) const;
    void* User(const PhysicsBody* body) const;
    // Bodies that the last step moved, for writing their poses back.
    const std::vector<PhysicsBody*>& movedBodies() const;

    // Moves a kinematic capsule collider by `displacement`, sliding along what it hits. A
    // disabled capsule does not move.
    CapsuleMoveResult MoveCapsule(PhysicsCollider* capsule, Vector3 displacement, const CapsuleMoveSettings& settings);

    // Simulates `dt` seconds and gathers this step's contact and trigger reports.
    void Step(float dt);
    const std::vector<PhysicsContactReport>& contactReports() const;
    const std::vector<PhysicsContactPoint>& contactPoints() const;
    const std::vector<PhysicsTriggerReport>& triggerReports() const;

    // Nearest hit along the ray within maxDistance (kUnlimited for no limit) on the layers of
    // layerMask.
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, PhysicsRayHit& hit,
                 bool hitTriggers = true) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace mega
