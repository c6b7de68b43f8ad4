#pragma once
// Base of the components that put a shape into their scene's physics world. The component's
// enabled flag is the collider's: a disabled collider (or one on an inactive object) is out of
// the world. The layer is the object's layer. A collider on an object or under an object with a
// Rigidbody or a CharacterController is part of that body.
#include <cstdint>
#include <memory>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/PhysicsShape.hpp"

namespace mega {

class GameObject;
class PhysicsScene;
class Rigidbody;
struct PhysicsCollider;

// The shape of a collider at the object's current scale, and where it sits in the object's
// frame (offset already scaled, rotation relative to the object's).
struct ColliderShape {
    PhysicsShape shape;
    Vector3 offset;
    Quaternion rotation;
};

class Collider : public Component {
public:
    bool isTrigger = false;

    // The shape's box in world space (centre, extents, size); also while disabled.
    Bounds bounds() const;
    Rigidbody* attachedRigidbody() const;
    // Where the shape is nearest to `position` (the position itself when inside).
    Vector3 ClosestPointOnBounds(Vector3 position) const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(FieldBinder& f) override;
    void Validate(const StageCheck& check) const override;

    // The shape at the given world scale of the object.
    virtual ColliderShape BuildShape(Vector3 lossyScale) const = 0;
    // Shape fields differ from what the world has (checked once per physics step).
    virtual bool ShapeFieldsChanged() const = 0;
    // Remembers the fields the world now has.
    virtual void KeepShapeFields() = 0;
    // Controllers move themselves and are never part of someone else's body.
    virtual bool IsController() const { return false; }

    // In its scene's physics world now (enabled, on an active object).
    bool inWorld() const { return handle_ != nullptr; }

protected:
    PhysicsScene* physicsScene() const { return system_; }

private:
    friend class PhysicsScene;
    PhysicsScene* system_ = nullptr;
    PhysicsCollider* handle_ = nullptr;
    GameObject* bodyObject_ = nullptr;    // the Rigidbody's or CharacterController's object
    std::weak_ptr<GameObject> bodyRef_;   // tells when that object is gone
    GameObject* syncedParent_ = nullptr;  // a new parent may mean a new body
    uint64_t syncedVersion_ = 0;          // transform version the world last saw
    Vector3 syncedPosition_;              // the object's position then
    Vector3 syncedScale_;
    int syncedLayer_ = -1;
    bool syncedTrigger_ = false;
    size_t syncedComponents_ = 0;  // component counts behind listenMask_
    unsigned listenMask_ = 0;      // collision / trigger entry points on this side
    size_t slot_ = 0;              // index in the system's list
};

}  // namespace mega
