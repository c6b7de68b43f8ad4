/*
 * Builds scene objects and keeps the parent/child tree, the active state flowing down it and the
 * scene's lists in step. Attach fills in a component's back pointers before the scene learns of
 * it. Re-parenting moves the owning pointer between a parent's children and the scene's roots,
 * then settles the pose, then the activity.
 */
#include "platform/core/GameObject.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

// Every component made and every reference bound asks: each type is worked out once.
std::string DemangledTypeName(const std::type_info& info) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::string> known;
    std::lock_guard<std::mutex> lock(mutex);
    // A new entry starts empty and is filled before the lock is released, so no other thread can
    // read it blank.
    auto [it, added] = known.try_emplace(std::type_index(info));
    if (!added) return it->second;
    int status = 0;
    // The returned buffer comes from malloc, hence the free below; on failure the raw name is
    // used.
    char* name = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : info.name();
    std::free(name);
    if (result.rfind("mega::", 0) == 0) result = result.substr(6);
    it->second = result;
    return result;
}

// The transform goes straight into components_ without Attach, so it is not registered with the
// scene, and its start-up flags are preset as done.
GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    auto t = std::make_shared<Transform>();
    t->gameObject_ = this;
    t->transform_ = t.get();
    t->typeName_ = "Transform";
    t->awoken_ = true;
    t->started_ = true;
    t->enabledCalled_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::shared_ptr<Component> c, unsigned entryPoints, const std::string& typeName) {
    c->gameObject_ = this;
    c->transform_ = transform_;
    c->entryPoints_ = entryPoints;
    // Taken before c is moved from; typeid on it yields the derived type.
    Component& ref = *c;
    c->typeName_ = typeName.empty() ? DemangledTypeName(typeid(ref)) : typeName;
    components_.push_back(std::move(c));
    scene_->Register(ref);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // No change here means none below, so the walk stops: a child switched off itself shields its
    // subtree when the parent toggles.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) scene_->OnActivated(*this);
    else
        scene_->OnDeactivated(*this);
    for (auto& child : children_) child->RefreshActiveInHierarchy(now);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // The world pose must be read while the old parent still applies.
    Vector3 pos = transform_->position();
    Quaternion rot = transform_->rotation();
    Vector3 scale = transform_->lossyScale();
    std::shared_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == this) {
                // Copied before the erase, which could otherwise drop the last owner.
                self = *it;
                siblings.erase(it);
                break;
            }
    } else {
        self = scene_->ReleaseRoot(*this);
    }
    if (!self) self = shared_from_this();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(self);
    else
        scene_->AdoptRoot(self);
    if (worldPositionStays) {
        transform_->SetPositionAndRotation(pos, rot);
        // World scale 2 under a parent of scale 4 gives local 0.5; an axis where the parent has 0
        // keeps the undivided value.
        Vector3 ps = newParent ? newParent->transform().lossyScale() : Vector3::one();
        transform_->SetLocalScale({ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                   ps.z != 0 ? scale.z / ps.z : scale.z});
    } else {
        transform_->SetLocalPosition(transform_->localPosition());  // marks the subtree moved
    }
    RefreshActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
}

GameObject* GameObject::FindChild(const std::string& nameOrPath) const {
    auto slash = nameOrPath.find('/');
    if (slash != std::string::npos) {
        // For "a/b/c" the first a found is searched for "b/c"; other objects named a are not
        // tried.
        GameObject* first = FindChild(nameOrPath.substr(0, slash));
        return first ? first->FindChild(nameOrPath.substr(slash + 1)) : nullptr;
    }
    for (auto& child : children_)
        if (child->name_ == nameOrPath && !child->destroyed_) return child.get();
    for (auto& child : children_)
        if (auto* found = child->FindChild(nameOrPath)) return found;
    return nullptr;
}

}  // namespace mega
