#pragma once
// A loaded stage: its objects, the per-entry-point component lists, its servers (physics,
// navigation...) and one frame of the engine loop in the engine's order:
//   fixed steps (FixedUpdate all -> server fixed steps, which report contacts and triggers)
//   -> Update all -> resumed sequences -> frame hooks (tweens, navigation) -> LateUpdate all
//   -> late hooks (camera, render) -> destruction of the objects destroyed during the frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Sequence.hpp"

namespace mega {

class Transform;

struct SceneSettings {
    float fixedDeltaTime = 0.02f;
    std::vector<std::string> layers{"Default"};  // index = layer number (up to 32)
    // Pairs of layer numbers that neither collide nor report contacts.
    std::vector<std::pair<int, int>> ignoredLayerPairs;
    // Pairs of layer numbers that collide but never report contacts or trigger entries (a crowd
    // walking on the ground has nothing to tell it).
    std::vector<std::pair<int, int>> silentLayerPairs;
    std::string nextStage;
    float agentRadius = 0.6f;
    float agentHeight = 2.0f;
    // Navmesh layers by name. Unset: "Ground" is walkable, and every other layer except those
    // of moving things (monsters, stickmen, units, vehicles, effects, UI) holds static obstacles.
    std::optional<std::vector<std::string>> navWalkableLayers;
    std::optional<std::vector<std::string>> navObstacleLayers;
    int LayerIndex(const std::string& name) const;  // -1 when unknown
    int LayerMask(std::initializer_list<const char*> names) const;
};

// A per-scene server. The scene owns it and calls it at its places in the frame.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void FixedStep(float /*fixedDelta*/) {}   // after every FixedUpdate of a physics step
    virtual void FrameStep(float /*deltaTime*/) {}    // after sequences, before LateUpdate
    virtual void LateStep(float /*deltaTime*/) {}     // after LateUpdate
};

class Scene {
public:
    explicit Scene(std::string name = "Untitled");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    SceneSettings& settings() { return settings_; }
    const SceneSettings& settings() const { return settings_; }

    // The scene that runs now (the one game code's lookups and Instantiate use).
    static Scene* Current() { return current_; }
    static void SetCurrent(Scene* scene) { current_ = scene; }

    GameObject& CreateGameObject(const std::string& name, GameObject* parent = nullptr);
    // Marks an object and its children destroyed at once (they leave lookups, updates and
    // servers now); OnDestroy runs at the end of the frame, and their memory stays, readable
    // through Refs, until the scene is destroyed (the stage unloads).
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Destroys everything (stage unload).
    void DestroyAll();

    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    // First active object of that name, depth first over the roots.
    GameObject* Find(const std::string& name) const;
    GameObject* FindById(const std::string& id) const;
    // Both look in hierarchy order. A few matches come from the scene's index of components by
    // type; many (or a search for transforms) walk the hierarchy.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if constexpr (Indexed<T>()) {
            std::vector<Component*> found;
            if (IndexedOfType(typeid(T), &IsA<T>, includeInactive, found))
                return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
        }
        for (auto& r : roots_)
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        if constexpr (Indexed<T>()) {
            std::vector<Component*> found;
            if (IndexedOfType(typeid(T), &IsA<T>, includeInactive, found)) {
                for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
                return out;
            }
        }
        for (auto& r : roots_) r->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    // Servers, created on first use.
    template <class T>
    T& GetSystem() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        systems_.emplace(std::type_index(typeid(T)), std::move(owned));
        systemOrder_.push_back(&ref);
        return ref;
    }
    template <class T>
    T* TryGetSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Runs one frame of unscaled length `unscaledDelta`.
    void Tick(float unscaledDelta);
    // Components added while loading wait for EndLoad, so every object of a stage (or of a
    // template copy) gets Awake before any of them gets Start.
    void BeginLoad() { ++loading_; }
    void EndLoad();
    bool IsLoading() const { return loading_ > 0; }

    // Engine-wide work run every frame after the sequences (the tween engine registers here).
    static void AddFrameHook(std::function<void(float)> hook);
    // Engine-wide work run once a stage file has loaded: after every Awake and OnEnable of the
    // stage, before its first frame (the navmesh build registers here).
    static void AddStageLoadedHook(std::function<void(Scene&)> hook);
    void RunStageLoadedHooks();
    // Frame work the app adds for this scene after LateUpdate (camera rig, renderer).
    void AddLateHook(std::function<void(float)> hook) { lateHooks_.push_back(std::move(hook)); }

    // Called by Component/GameObject.
    void Register(Component& c);
    void AwakeAndEnable(Component& c);
    void RunSequence(Component& owner, Sequence::Handle h);
    void StopSequences(const Component& owner);
    void OnActivated(GameObject& object);   // became active in hierarchy
    void OnDeactivated(GameObject& object); // became inactive in hierarchy
    void AdoptRoot(std::shared_ptr<GameObject> object);
    std::shared_ptr<GameObject> ReleaseRoot(GameObject& object);

    long destroyedThisFrame() const { return static_cast<long>(destroyQueue_.size()); }

private:
    // Every component added to the scene, by its class (transforms are not added).
    struct TypeBucket {
        std::vector<Component*> items;
        bool dirty = false;  // holds destroyed components
    };
    // Which buckets hold components of a looked-up type (or of types derived from it).
    struct TypeQuery {
        std::vector<const TypeBucket*> matching;
        std::vector<size_t> undecided;  // buckets that were empty when last looked at
        size_t seen = 0;                // buckets of bucketOrder_ sorted so far
    };
    using TypeTest = bool (*)(const Component&);
    template <class T>
    static bool IsA(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
    template <class T>
    static constexpr bool Indexed() {
        return !std::is_same_v<T, Component> && !std::is_same_v<T, Transform>;
    }
    // The live matches in hierarchy order, when there are few; false: walk the hierarchy.
    bool IndexedOfType(std::type_index type, TypeTest test, bool includeInactive, std::vector<Component*>& out) const;
    bool InHierarchy(const Component& c, bool includeInactive) const;
    std::vector<size_t> HierarchyKey(const Component& c) const;
    void MarkBucketDirty(Component& c);
    void CompactBuckets();

    struct RunningSequence {
        Component* owner;
        Sequence::Handle handle;
        bool dead = false;
    };
    void RunStarts();
    void RunFixedSteps();
    void RunList(std::vector<Component*>& list, void (Component::*entry)());
    void ResumeSequences();
    void FinishDestruction();
    void FreeDestroyed();
    void MarkDestroyed(GameObject& object);
    void Compact(std::vector<Component*>& list);

    static inline Scene* current_ = nullptr;
    std::string name_;
    SceneSettings settings_;
    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<Component*> updateList_, fixedList_, lateList_, startList_;
    std::vector<Component*> pendingAwake_;
    std::vector<RunningSequence> sequences_;
    Sequence::Handle runningSequence_{};
    std::vector<std::shared_ptr<GameObject>> destroyQueue_;
    std::vector<std::shared_ptr<Component>> destroyedComponents_;
    // Destroyed and done with (OnDestroy ran): the scene's to free when it goes.
    std::vector<std::shared_ptr<GameObject>> destroyedObjectsKept_;
    std::vector<std::shared_ptr<Component>> destroyedComponentsKept_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemOrder_;
    std::vector<std::function<void(float)>> lateHooks_;
    std::unordered_map<std::type_index, TypeBucket> byType_;
    std::vector<TypeBucket*> bucketOrder_;
    mutable std::unordered_map<std::type_index, TypeQuery> typeQueries_;
    bool bucketsDirty_ = false;
    float fixedAccumulator_ = 0;
    int loading_ = 0;
    bool listsDirty_ = false;
};

}  // namespace mega
