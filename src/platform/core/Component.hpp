#pragma once
// A behaviour attached to a scene object. The scene calls the entry points a component overrides,
// and only those: each entry point has its own list, filled from the overrides detected at compile
// time when the component is added (see EntryPointsOf).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.hpp"
#include "platform/core/Sequence.hpp"

namespace mega {

class GameObject;
class Transform;
class Scene;
class FieldBinder;
class StageCheck;
class Collider;
struct Collision;

enum EntryPoint : unsigned {
    kEntryUpdate = 1u << 0,
    kEntryFixedUpdate = 1u << 1,
    kEntryLateUpdate = 1u << 2,
    kEntryStart = 1u << 3,
    kEntryCollision = 1u << 4,
    kEntryTrigger = 1u << 5,
};

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Name of the registered class, as stage files write it.
    const std::string& TypeName() const { return typeName_; }

    GameObject& gameObject() const { return *gameObject_; }
    GameObject* gameObjectPtr() const { return gameObject_; }
    Transform& transform() const { return *transform_; }
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Destroyed components (or components of destroyed objects) no longer exist for Ref holders.
    bool IsDestroyed() const { return destroyed_; }
    unsigned entryPoints() const { return entryPoints_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Starts a timed sequence owned by this component; it runs at once up to its first wait.
    void StartSequence(Sequence sequence);
    void StopAllSequences();

    // Entry points.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    // Fields by the names stage files use. Derived classes call their base's Reflect first.
    virtual void Reflect(FieldBinder&) {}
    // Checks what Reflect cannot check field by field, once the stage is built and before
    // anything runs: a reference the component cannot do without, a list that must not be
    // empty, a value that must fit another. Derived classes call their base's Validate first.
    virtual void Validate(const StageCheck&) const {}

    std::shared_ptr<Component> SharedFromThis() { return shared_from_this(); }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // its object's, kept here as it is asked for all the time
    std::string typeName_;
    unsigned entryPoints_ = 0;
    bool enabled_ = true;
    bool destroyed_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
};

// Which entry points T overrides: an overridden member's pointer type names T or a base between
// T and Component, never Component itself.
template <class T>
constexpr unsigned EntryPointsOf() {
    unsigned m = 0;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kEntryUpdate;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kEntryFixedUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kEntryLateUpdate;
    if (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) m |= kEntryStart;
    using CollisionFn = void (Component::*)(const Collision&);
    if (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionFn> ||
        !std::is_same_v<decltype(&T::OnCollisionStay), CollisionFn> ||
        !std::is_same_v<decltype(&T::OnCollisionExit), CollisionFn>)
        m |= kEntryCollision;
    using TriggerFn = void (Component::*)(Collider&);
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerFn> ||
        !std::is_same_v<decltype(&T::OnTriggerExit), TriggerFn>)
        m |= kEntryTrigger;
    return m;
}

}  // namespace mega
