/*
 * Runs the life of a stage: components are registered, woken, started, called once per frame or
 * fixed step, and finally destroyed. Registration files each component in the call lists and in an
 * index by class, which type lookups use while matches are few. Destruction has two phases: flags
 * are set and the hierarchy is left at once, while OnDestroy and the clearing of the lists wait
 * for the end of the frame. The lists therefore only grow during a frame, and loops over them go
 * by index and skip what is flagged. Destroyed objects are kept until the scene itself goes.
 */
#include "platform/core/Scene.hpp"

#include <algorithm>

#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"

namespace mega {
namespace {
// A local static is built on first use, so a hook can be registered during static initialization.
// Hooks belong to the process, not to one scene, and stay registered.
std::vector<std::function<void(float)>>& FrameHooks() {
    static std::vector<std::function<void(float)>> hooks;
    return hooks;
}
std::vector<std::function<void(Scene&)>>& StageLoadedHooks() {
    static std::vector<std::function<void(Scene&)>> hooks;
    return hooks;
}
}  // namespace

int SceneSettings::LayerIndex(const std::string& name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return -1;
}

// Unknown names add nothing. With layers {"Default", "Ground"}, asking for "Ground" and "Sky"
// gives 1 << 1 = 2.
int SceneSettings::LayerMask(std::initializer_list<const char*> names) const {
    int mask = 0;
    for (const char* n : names)
        if (int i = LayerIndex(n); i >= 0) mask |= 1 << i;
    return mask;
}

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    Scene* previous = current_;
    current_ = this;  // teardown code may look the scene up
    // The order matters: DestroyAll queues the objects, FinishDestruction runs OnDestroy,
    // FreeDestroyed releases the memory, and only then do the systems go, so component teardown
    // can still reach them.
    DestroyAll();
    FinishDestruction();
    FreeDestroyed();
    systems_.clear();
    current_ = previous == this ? nullptr : previous;
}

void Scene::AddFrameHook(std::function<void(float)> hook) { FrameHooks().push_back(std::move(hook)); }

void Scene::AddStageLoadedHook(std::function<void(Scene&)> hook) { StageLoadedHooks().push_back(std::move(hook)); }

void Scene::RunStageLoadedHooks() {
    for (auto& hook : StageLoadedHooks()) hook(*this);
}

GameObject& Scene::CreateGameObject(const std::string& name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(*this, name);
    GameObject& ref = *object;
    if (parent) {
        object->parent_ = parent;
        parent->children_.push_back(object);
        // A child made under an inactive parent starts inactive, so its components wait for
        // activation before Awake.
        object->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(std::move(object));
    }
    return ref;
}

void Scene::AdoptRoot(std::shared_ptr<GameObject> object) { roots_.push_back(std::move(object)); }

std::shared_ptr<GameObject> Scene::ReleaseRoot(GameObject& object) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == &object) {
            // Copied before the erase, which could otherwise drop the last owner and free the
            // object. An object that is not a root gives null.
            auto owned = *it;
            roots_.erase(it);
            return owned;
        }
    return nullptr;
}

void Scene::Register(Component& c) {
    auto [it, added] = byType_.try_emplace(std::type_index(typeid(c)));
    // The pointer stays valid as byType_ grows, because an unordered_map does not move its
    // elements on rehash. Buckets are not removed, so their position in bucketOrder_ can serve as
    // a number for them.
    if (added) bucketOrder_.push_back(&it->second);
    it->second.items.push_back(&c);
    unsigned e = c.entryPoints_;
    // Inactive and disabled components are listed too; RunList checks their state on each call, so
    // switching them needs no list changes.
    if (e & kEntryUpdate) updateList_.push_back(&c);
    if (e & kEntryFixedUpdate) fixedList_.push_back(&c);
    if (e & kEntryLateUpdate) lateList_.push_back(&c);
    if (loading_ > 0) pendingAwake_.push_back(&c);
    else
        AwakeAndEnable(c);
}

// May be called repeatedly: awoken_ lets Awake run once, and enabledCalled_ pairs each OnEnable
// with one OnDisable.
void Scene::AwakeAndEnable(Component& c) {
    if (c.destroyed_ || !c.gameObject_->activeInHierarchy()) return;  // waits for activation
    if (!c.awoken_) {
        c.awoken_ = true;
        if (c.entryPoints_ & kEntryStart) startList_.push_back(&c);
        else
            c.started_ = true;
        c.Awake();
    }
    // Everything is checked again because Awake may have disabled, deactivated or destroyed the
    // component.
    if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && c.gameObject_->activeInHierarchy()) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
}

void Scene::EndLoad() {
    // Loads nest: leaving an inner one takes the count from 2 to 1 and wakes nothing; only the
    // outermost goes on.
    if (--loading_ > 0) return;
    // Awake for all first, then OnEnable, in creation order.
    auto pending = std::move(pendingAwake_);
    // Awake may begin a load of its own, which needs an empty pendingAwake_ to collect into.
    pendingAwake_.clear();
    for (Component* c : pending) {
        if (c->destroyed_ || c->awoken_ || !c->gameObject_->activeInHierarchy()) continue;
        c->awoken_ = true;
        if (c->entryPoints_ & kEntryStart) startList_.push_back(c);
        else
            c->started_ = true;
        c->Awake();
    }
    // This pass also wakes components whose object became active during the first one. Those still
    // inactive are left to OnActivated.
    for (Component* c : pending) AwakeAndEnable(*c);
}

void Scene::OnActivated(GameObject& object) {
    for (auto& c : object.components_) AwakeAndEnable(*c);
}

void Scene::OnDeactivated(GameObject& object) {
    for (auto& c : object.components_) {
        // Deactivation ends sequences for good; activating the object again does not resume them.
        StopSequences(*c);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
}

void Scene::MarkDestroyed(GameObject& object) {
    if (object.destroyed_) return;
    for (auto& c : object.components_) {
        StopSequences(*c);
        if (c->enabledCalled_) {
            // OnDisable runs before destroyed_ is set, so it still sees its component as existing.
            // Clearing enabledCalled_ first keeps a nested call from running OnDisable twice.
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        c->destroyed_ = true;
        MarkBucketDirty(*c);
    }
    object.destroyed_ = true;
    listsDirty_ = true;
    for (auto& child : object.children_) MarkDestroyed(*child);
}

void Scene::Destroy(GameObject& object) {
    if (object.destroyed_) return;
    // Holds the object while it is taken out of its parent's or the roots' list. Only the top
    // object is queued; its children stay attached and travel with it.
    std::shared_ptr<GameObject> owned = object.shared_from_this();
    MarkDestroyed(object);
    // Leave the hierarchy now, keeping the world pose for readers of the destroyed object.
    if (object.parent_) {
        Vector3 p = object.transform().position();
        Quaternion r = object.transform().rotation();
        auto& siblings = object.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), owned), siblings.end());
        object.parent_ = nullptr;
        object.transform().SetPositionAndRotation(p, r);
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), owned), roots_.end());
    }
    destroyQueue_.push_back(std::move(owned));
}

void Scene::Destroy(Component& component) {
    if (component.destroyed_) return;
    // An object cannot be without its transform, so destroying the transform destroys the whole
    // object.
    if (&component == &component.gameObject().transform()) {
        Destroy(component.gameObject());
        return;
    }
    StopSequences(component);
    if (component.enabledCalled_) {
        component.enabledCalled_ = false;
        component.OnDisable();
    }
    component.destroyed_ = true;
    MarkBucketDirty(component);
    listsDirty_ = true;
    // It stays in the object's components_ until FinishDestruction, so a loop over that vector is
    // not disturbed.
    destroyedComponents_.push_back(component.shared_from_this());
}

void Scene::DestroyAll() {
    // Destroy erases from roots_, so the loop needs a copy. A root already destroyed by another's
    // OnDisable is passed over by Destroy.
    auto roots = roots_;
    for (auto& r : roots) Destroy(*r);
}

GameObject* Scene::Find(const std::string& name) const {
    for (auto& r : roots_) {
        // An inactive root is skipped with everything below it, since nothing under it can be
        // active.
        if (!r->activeInHierarchy()) continue;
        if (r->name() == name) return r.get();
        if (auto* found = r->FindChild(name); found && found->activeInHierarchy()) return found;
    }
    return nullptr;
}

namespace {
GameObject* FindIdIn(const GameObject& o, const std::string& id) {
    for (auto& c : o.children()) {
        if (c->id() == id) return c.get();
        if (auto* f = FindIdIn(*c, id)) return f;
    }
    return nullptr;
}
}  // namespace

// Unlike Find, this also returns inactive objects. Each object is tested before its children, and
// the first match wins.
GameObject* Scene::FindById(const std::string& id) const {
    for (auto& r : roots_) {
        if (r->id() == id) return r.get();
        if (auto* f = FindIdIn(*r, id)) return f;
    }
    return nullptr;
}

void Scene::RunSequence(Component& owner, Sequence::Handle h) {
    // The first part runs right here, up to the first suspension. It may itself start another
    // sequence, so the outer handle is saved and put back.
    Sequence::Handle previous = runningSequence_;
    runningSequence_ = h;
    h.resume();
    runningSequence_ = previous;
    // A sequence that ends without waiting is freed now and never enters sequences_.
    if (h.done()) {
        h.destroy();
        return;
    }
    sequences_.push_back({&owner, h});
}

void Scene::StopSequences(const Component& owner) {
    for (auto& s : sequences_) {
        if (s.owner != &owner || s.dead) continue;
        s.dead = true;
        // A sequence that stops its own owner is destroyed once it suspends.
        if (s.handle != runningSequence_) {
            s.handle.destroy();
            s.handle = {};
        }
    }
}

void Scene::ResumeSequences() {
    // Sequences started during this pass lie beyond `count` and wait for the next one. The entry
    // is copied because starting one may reallocate the vector; afterwards it is reached by index
    // again.
    const size_t count = sequences_.size();
    for (size_t i = 0; i < count; ++i) {
        RunningSequence s = sequences_[i];
        if (s.dead) continue;
        auto& p = s.handle.promise();
        // Both conditions must hold. With readyFrame 11 and resumeAt 5.0, frame 11 at time 4.99
        // still waits, and the first later frame at 5.0 or beyond resumes.
        if (Time::frameCount() < p.readyFrame) continue;
        if (p.waitKind == WaitKind::GameSeconds && Time::time() < p.resumeAt) continue;
        if (p.waitKind == WaitKind::RealSeconds && Time::unscaledTime() < p.resumeAt) continue;
        runningSequence_ = s.handle;
        s.handle.resume();
        runningSequence_ = {};
        if (sequences_[i].dead || s.handle.done()) {
            s.handle.destroy();
            sequences_[i].handle = {};
            sequences_[i].dead = true;
        }
    }
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                    [](const RunningSequence& s) {
                                        // Wherever a handle is destroyed earlier it is also
                                        // cleared, so one still set here is freed exactly once.
                                        if (s.dead && s.handle) s.handle.destroy();
                                        return s.dead;
                                    }),
                     sequences_.end());
}

void Scene::RunStarts() {
    if (startList_.empty()) return;
    // Start may create objects whose Start must also run before their first Update.
    for (size_t i = 0; i < startList_.size(); ++i) {
        Component* c = startList_[i];
        // A component that is inactive or disabled stays in the list and gets its Start in a later
        // pass, once it is enabled.
        if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    startList_.erase(std::remove_if(startList_.begin(), startList_.end(),
                                    [](Component* c) { return c->destroyed_ || c->started_; }),
                     startList_.end());
}

void Scene::RunList(std::vector<Component*>& list, void (Component::*entry)()) {
    // Components added during the pass are first called in the next one. Nothing is erased while
    // it runs, so the indices hold even if the vector reallocates.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c->destroyed_ || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy()) continue;
        (c->*entry)();
    }
}

void Scene::RunFixedSteps() {
    const float step = Time::fixedDeltaTime();
    fixedAccumulator_ += Time::deltaTime();
    // With a step of 0.02 and a delta of 0.05, two steps run and 0.01 is carried over; another
    // 0.05 then gives three. The tolerance keeps rounding from delaying a step that is due. The
    // step must be positive, or the loop would not end.
    while (fixedAccumulator_ >= step - 1e-6f) {
        fixedAccumulator_ -= step;
        Time::BeginFixedStep();
        RunList(fixedList_, &Component::FixedUpdate);
        // The size is read on each round because a system may create another through GetSystem,
        // which appends to systemOrder_; the new one then steps in the same round.
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FixedStep(step);
        Time::EndFixedStep();
        // Components made during this step get their Start before the next step's FixedUpdate.
        RunStarts();
    }
}

void Scene::Tick(float unscaledDelta) {
    Scene* previous = current_;
    current_ = this;
    Time::SetFixedDeltaTime(settings_.fixedDeltaTime);
    Time::BeginFrame(unscaledDelta);
    RunStarts();
    RunFixedSteps();
    RunStarts();
    RunList(updateList_, &Component::Update);
    ResumeSequences();
    for (auto& hook : FrameHooks()) hook(Time::deltaTime());
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FrameStep(Time::deltaTime());
    RunList(lateList_, &Component::LateUpdate);
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->LateStep(Time::deltaTime());
    for (auto& hook : lateHooks_) hook(Time::deltaTime());
    FinishDestruction();
    // When no scene was current before, this one stays current, so lookups between frames still
    // find it.
    current_ = previous ? previous : this;
}

void Scene::Compact(std::vector<Component*>& list) {
    // remove_if keeps the order of the rest, so components go on being called in the order they
    // were registered.
    list.erase(std::remove_if(list.begin(), list.end(), [](Component* c) { return c->destroyed_; }), list.end());
}

void Scene::FinishDestruction() {
    if (listsDirty_) {
        Compact(updateList_);
        Compact(fixedList_);
        Compact(lateList_);
        Compact(startList_);
        Compact(pendingAwake_);
        CompactBuckets();
        listsDirty_ = false;
    }
    // OnDestroy may destroy more objects; keep going until the queues are empty.
    while (!destroyQueue_.empty() || !destroyedComponents_.empty()) {
        // Each round takes its batch out first, so whatever OnDestroy destroys lands in the
        // emptied queues for the next round.
        auto components = std::move(destroyedComponents_);
        destroyedComponents_.clear();
        for (auto& c : components) {
            // OnDestroy answers Awake: a component that never woke does not get it. Single
            // components are handled and removed before the objects, so one whose object also died
            // is not called twice.
            if (c->awoken_) c->OnDestroy();
            auto& list = c->gameObject_->components_;
            list.erase(std::remove(list.begin(), list.end(), c), list.end());
            destroyedComponentsKept_.push_back(c);
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        // The order, parents before children, is fixed before any OnDestroy runs, so those calls
        // cannot disturb the walk.
        std::vector<GameObject*> order;
        std::function<void(GameObject&)> collect = [&](GameObject& o) {
            order.push_back(&o);
            for (auto& child : o.children_) collect(*child);
        };
        for (auto& o : objects) collect(*o);
        for (GameObject* o : order)
            for (auto& c : o->components_)
                if (c->awoken_ && c.get() != o->transform_) c->OnDestroy();
        if (listsDirty_) {
            Compact(updateList_);
            Compact(fixedList_);
            Compact(lateList_);
            Compact(startList_);
            CompactBuckets();
            listsDirty_ = false;
        }
        // Kept whole, children and components, for Ref holders until the stage unloads.
        for (auto& o : objects) destroyedObjectsKept_.push_back(std::move(o));
    }
}

void Scene::FreeDestroyed() {
    // Moved out first: destructors may still ask the scene about its objects.
    auto objects = std::move(destroyedObjectsKept_);
    auto components = std::move(destroyedComponentsKept_);
    destroyedObjectsKept_.clear();
    destroyedComponentsKept_.clear();
    // Components go before objects, so that gameObject_ still points to a live object while they
    // are torn down.
    components.clear();
    objects.clear();
}

// ---- the index of components by type ----

namespace {
// Beyond this many matches, sorting them into hierarchy order costs more than the walk.
constexpr size_t kIndexedLimit = 32;
}  // namespace

void Scene::MarkBucketDirty(Component& c) {
    auto it = byType_.find(std::type_index(typeid(c)));
    if (it == byType_.end()) return;  // a transform
    it->second.dirty = true;
    bucketsDirty_ = true;
}

// Before the memory of destroyed components can go.
void Scene::CompactBuckets() {
    if (!bucketsDirty_) return;
    // Emptied buckets remain, because typeQueries_ refers to them by pointer and by number.
    for (TypeBucket* b : bucketOrder_) {
        if (!b->dirty) continue;
        auto& items = b->items;
        items.erase(std::remove_if(items.begin(), items.end(), [](Component* c) { return c->destroyed_; }),
                    items.end());
        b->dirty = false;
    }
    bucketsDirty_ = false;
}

// What the hierarchy walk would reach: nothing above it destroyed, active unless asked.
bool Scene::InHierarchy(const Component& c, bool includeInactive) const {
    if (c.destroyed_ || !c.gameObject_) return false;
    if (!includeInactive && !c.gameObject_->activeInHierarchy()) return false;
    // The index also holds components the walk from roots_ would not meet, so every ancestor is
    // checked up to the top.
    for (const GameObject* o = c.gameObject_; o; o = o->parent_)
        if (o->destroyed_ || o->scene_ != this) return false;
    return true;
}

// The component's place in a depth-first walk: the object's index among its siblings at each
// level (plus one), then 0 and the component's index, so an object's own components come before
// its children's.
std::vector<size_t> Scene::HierarchyKey(const Component& c) const {
    // Component 2 on the second child of the first root gets [1, 2, 0, 2]. Component 0 on that
    // child's own first child gets [1, 2, 1, 0], which sorts later because the third number is
    // larger.
    std::vector<size_t> key;
    const GameObject& own = *c.gameObject_;
    for (size_t i = 0; i < own.components_.size(); ++i)
        if (own.components_[i].get() == &c) key.push_back(i);
    key.push_back(0);
    for (const GameObject* o = &own; o; o = o->parent_) {
        const auto& siblings = o->parent_ ? o->parent_->children_ : roots_;
        size_t index = siblings.size();
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == o) index = i;
        key.push_back(index + 1);
    }
    std::reverse(key.begin(), key.end());
    return key;
}

bool Scene::IndexedOfType(std::type_index type, TypeTest test, bool includeInactive,
                          std::vector<Component*>& out) const {
    TypeQuery& q = typeQueries_[type];
    // Catches up with classes registered since the last lookup of this type; earlier verdicts stay
    // valid because a bucket holds a single class.
    for (; q.seen < bucketOrder_.size(); ++q.seen) q.undecided.push_back(q.seen);
    // A bucket's class is tested on one of its components, once.
    for (size_t i = 0; i < q.undecided.size();) {
        const TypeBucket& b = *bucketOrder_[q.undecided[i]];
        // The test needs an instance, so an empty bucket stays undecided until a later lookup
        // finds something in it.
        if (b.items.empty()) {
            ++i;
            continue;
        }
        if (test(*b.items.front())) q.matching.push_back(&b);
        // The last entry fills the gap, so `i` stays put to look at it next: [0, 1, 2] becomes [2,
        // 1]. The changed order does no harm, as the results are sorted below.
        q.undecided[i] = q.undecided.back();
        q.undecided.pop_back();
    }
    out.clear();
    for (const TypeBucket* b : q.matching)
        for (Component* c : b->items) {
            if (!InHierarchy(*c, includeInactive)) continue;
            // Exactly 32 matches are still served; a 33rd gives up, and the callers ignore the
            // partly filled `out` and walk the hierarchy.
            if (out.size() == kIndexedLimit) return false;
            out.push_back(c);
        }
    if (out.size() > 1) {
        std::vector<std::pair<std::vector<size_t>, Component*>> keyed;
        keyed.reserve(out.size());
        // Keys are built once per component instead of in every comparison, and the sort compares
        // only them, not the pointers.
        for (Component* c : out) keyed.emplace_back(HierarchyKey(*c), c);
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
    }
    return true;
}

}  // namespace mega
