#pragma once
// The scene side of physics: one PhysicsWorld per scene, fed by the Collider, Rigidbody and
// CharacterController components, stepped after each round of FixedUpdate. A step
//   pushes moved or edited static and kinematic colliders (teleports, moving parents, scale,
//   shape fields, layer and trigger changes) and teleported bodies to the world,
//   simulates, writes dynamic bodies' poses back to their transforms,
//   and delivers contact and trigger reports to the components on both sides that listen.
// Only pairs with a listener on at least one side are ever paired for reporting.
//
// Reports are per pair of colliders: a pair begins once, stays every step it keeps touching and
// exits in the first step it does not. They go to the enabled components of each collider's
// object and, for a part of a body, of the body's object too. A collider that leaves the world
// (disabled, destroyed, or re-made for a new body) drops its pairs without an exit, and nothing
// is delivered about a collider that a callback earlier in the same step took out.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Scene.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace mega {

class Collider;
class CharacterController;
class Rigidbody;

class PhysicsScene : public SceneSystem {
public:
    explicit PhysicsScene(Scene& scene);
    ~PhysicsScene() override;

    PhysicsWorld& world() { return *world_; }
    const PhysicsWorld& world() const { return *world_; }
    // Layers and ignored layer pairs from the scene's settings (also done on creation).
    void ApplySettings();

    void FixedStep(float fixedDelta) override;
    // Pushes what moved or changed since the last push to the world.
    void SyncTransforms();
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask);

    // Called by the components.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    CollisionFlags Move(CharacterController& controller, Vector3 displacement);
    // World box of a collider's shape at its object's current pose, in the world or not.
    static Bounds ShapeBounds(const Collider& collider);
    void AddImpulse(Rigidbody& body, Vector3 impulse, Vector3 torqueImpulse);

    int colliderCount() const { return static_cast<int>(colliders_.size()); }

private:
    Scene& scene_;
    std::unique_ptr<PhysicsWorld> world_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    // One collision group per body object: its parts never block or touch each other.
    std::unordered_map<const GameObject*, uint32_t> groups_;
    uint32_t nextGroup_ = 1;
    long syncedFrame_ = -1;
    uint32_t syncedLayers_ = 0;  // the layers pushed in syncedFrame_
    std::vector<std::pair<int, int>> appliedIgnoredPairs_, appliedSilentPairs_;

    void SyncSettingsAndBodies();
    void SyncLayers(uint32_t layers);
    uint32_t GroupOf(const GameObject* bodyObject);
    void RebindSubtree(GameObject& root, const Collider* except = nullptr);
    void SyncCollider(Collider& c);
    void SyncBody(Rigidbody& b);
    void Create(Collider& c);
    void Destroy(Collider& c);
    void CreateBody(Rigidbody& b);
    void DestroyBody(Rigidbody& b);
    GameObject* FindBodyObject(const Collider& c) const;
    static bool Reparented(const Collider& c);
    static bool IsOnlyTurned(const CharacterController& c);
    unsigned ListenMask(const Collider& c, size_t& componentCount) const;
    void WriteBack();
    void DeliverContacts();
    void DeliverTriggers();
};

}  // namespace mega
