#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Guard.h"
#include "engine/scene/Layers.h"
#include "engine/scene/MainThreadQueue.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/Service.h"
#include "engine/scene/Value.h"

namespace offroad {

class PreferencesStore;
class SceneManager;

// The runtime a game runs on: it owns every object, runs the frame loop in a fixed order and
// gives components the clocks, the log, lookups, messages, routines and services.
//
// Frame order: main-thread queue, physics steps (step callbacks, simulate, contacts), frame
// callbacks, due routines, after-frame callbacks, visibility pass, destroys, scene load.
class Runtime {
  public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Clock& clock() { return clock_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Layers& layers() { return layers_; }
    SceneManager& scenes() { return *scenes_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    PreferencesStore& prefs() { return *prefs_; }
    // The runtime does not own a store given to it; the caller keeps it alive.
    void setPrefs(PreferencesStore& store) { prefs_ = &store; }

    // Objects.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    GameObject& createTemplate(std::string name);
    // Deep-copies `original` with its components; references inside the copied tree point at
    // the copy. The copy is active as the original is, even when the original is a template.
    GameObject& instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    // Takes effect at the end of the frame; the object reads as destroyed at once.
    void destroy(GameObject& object);
    void destroy(Component& component);
    void destroy(GameObject& object, float delaySeconds);
    void dontDestroyOnLoad(GameObject& object);

    // Finding: active objects only, first in creation order.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject& require(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType() const;
    // Every component of type T on an active object, in creation order of the objects.
    template <class T>
    std::vector<T*> findObjectsOfType() const;
    GameObject* findTemplate(std::string_view name) const;
    const std::vector<GameObject*>& templates() const { return templates_; }
    std::vector<GameObject*> rootObjects() const;

    // Runs the handler `message` on every component of `target` that has one.
    // Returns how many handlers ran.
    int sendMessage(GameObject& target, std::string_view message, const Value& arg = {});

    // The frame loop.
    void frame(float realFrameTime);
    void runFrames(int count, float realFrameTime);
    void pauseApplication(bool paused);
    // The player asked the program to end: the frame runs out, then whoever drives the frames
    // (a window, a headless run) stops and shuts the game down as on any other exit.
    void requestQuit();
    bool quitRequested() const { return quitRequested_; }

    // Runs `step`, logging an exception instead of letting it escape. `where` names the step.
    // Returns false when the step failed.
    template <class Step>
    bool guarded(std::string_view where, Step&& step) {
        return guard(
            log_, [where] { return std::string(where); }, step);
    }
    // The same for a call into a component, logged as "path (Type) phase: what went wrong".
    template <class Step>
    bool guarded(const Component& component, std::string_view phase, Step&& step) {
        return guard(
            log_, [&] { return describeCall(component, phase); }, step);
    }

    template <class T>
    T& service();
    template <class T>
    T* findService() const;

    // Destroys every object of the loaded scene (not the persistent ones) at once.
    void unloadSceneObjects();
    // The loaded scene's root objects and templates, the persistent ones left out.
    std::vector<Ref<GameObject>> sceneObjects() const;
    // Destroys these objects (those still there) and their trees at once.
    void destroyNow(const std::vector<Ref<GameObject>>& objects);

    // While a batch is open, new components are not yet woken; closing it wakes them in creation
    // order, so a whole loaded or copied tree is complete before any awake call sees it. Open
    // one with a BatchScope, which closes it however the scope is left.
    void beginBatch() { ++batchDepth_; }
    void endBatch();

    RoutineScheduler& routines() { return routines_; }
    std::size_t objectCount() const { return objects_.size(); }

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    // The name and tag indexes hold the objects a find can return: active, live, no template.
    void updateIndex(GameObject& object);
    void unindex(GameObject& object);
    std::vector<GameObject*> untaggedObjects() const;
    void componentAdded(Component& component);
    void wake(Component& component);
    void activationChanged(GameObject& object, bool active);
    void enableChanged(Component& component);
    void notifyEnable(Component& component);
    void notifyDisable(Component& component);
    void runStarts();
    void forEachBehaviour(const std::vector<Component*>& list, std::string_view phase,
                          void (Component::*hook)());
    void runFixedSteps();
    void processDelayedDestroys();
    void processDestroys();
    void freeObject(GameObject& object);
    GameObject& copyAndWake(const GameObject& original, Transform* parent,
                            const std::function<void(GameObject&)>& place);
    GameObject& copyTree(const GameObject& original, Transform* parent,
                         std::unordered_map<Object*, Object*>& map);
    template <class T>
    void forEachFindableOfType(const std::function<void(T&)>& visit) const;
    // Objects in creation order, and on one object its components in the order they came.
    static bool byCreation(const Component& a, const Component& b) {
        const std::uint64_t ia = a.gameObject().id(), ib = b.gameObject().id();
        return ia != ib ? ia < ib : a.addedOrder_ < b.addedOrder_;
    }
    void addRoot(GameObject& object);
    void removeRoot(GameObject& object);
    void compactRoots();

    Clock clock_;
    Log log_;
    Random random_;
    Layers layers_;
    MainThreadQueue mainThread_;
    RoutineScheduler routines_;
    std::unique_ptr<PreferencesStore> ownPrefs_;
    PreferencesStore* prefs_;
    std::unique_ptr<SceneManager> scenes_;

    std::uint64_t nextId_ = 1;
    // Every object, in no order; an object knows its slot, so a free swaps the last one in.
    std::vector<std::unique_ptr<GameObject>> objects_;
    // Root objects in order; a removed root leaves a hole (null) until the holes are half of
    // the list, so destroying many objects does not shift the list once for each.
    std::vector<Transform*> roots_;
    std::size_t rootHoles_ = 0;
    // Buckets in creation order, so that "first found" means "first created".
    struct ByCreation {
        bool operator()(const GameObject* a, const GameObject* b) const {
            return a->id() < b->id();
        }
    };
    using Bucket = IndexBucket;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Index = std::unordered_map<std::string, Bucket, NameHash, std::equal_to<>,
                                     PoolAllocator<std::pair<const std::string, Bucket>>>;
    Index byName_;
    Index byTag_;  // every object has a tag: the default one is not worth a bucket
    // Buckets left empty stay until they are half of all (a scene of unique names would
    // otherwise hash each name once more on every destroy).
    std::size_t emptyBuckets_ = 0;
    std::vector<GameObject*> templates_;
    std::vector<Component*> behaviours_;  // creation order; holes are compacted at frame end
    // The behaviours whose class has its own frame, step or after-frame call, in the same
    // order: most components (meshes, colliders, sounds) have none, and a pass over them all
    // cost a scene of mud stones more than its game did.
    std::vector<Component*> updaters_;
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> lateUpdaters_;
    // The same components by their exact type, so finding a kind reads only its own lists; a
    // destroyed component leaves its list when it is freed.
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
    std::uint64_t nextAddedOrder_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Component*> pendingWake_;
    int batchDepth_ = 0;
    bool quitRequested_ = false;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;

    std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
    std::vector<Service*> serviceOrder_;
};

// Holds a batch open for its lifetime.
class BatchScope {
  public:
    explicit BatchScope(Runtime& runtime) : runtime_(runtime) { runtime_.beginBatch(); }
    ~BatchScope() { runtime_.endBatch(); }
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

  private:
    Runtime& runtime_;
};

template <class T>
T& Runtime::service() {
    auto it = services_.find(typeid(T));
    if (it != services_.end()) return static_cast<T&>(*it->second);
    auto made = std::make_unique<T>(*this);
    T& ref = *made;
    serviceOrder_.push_back(made.get());
    services_.emplace(typeid(T), std::move(made));
    return ref;
}

template <class T>
T* Runtime::findService() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class T>
void Runtime::forEachFindableOfType(const std::function<void(T&)>& visit) const {
    static_assert(!std::is_base_of_v<T, Transform>, "transforms are reached through objects");
    for (const auto& [type, members] : byType_) {
        // One kind to a list: its first member tells whether the whole list is a T.
        if (members.empty() || !dynamic_cast<T*>(members.front())) continue;
        for (Component* c : members) {
            const GameObject& o = c->gameObject();
            if (c->destroyed() || o.isTemplate() || o.destroyed() || !o.activeInHierarchy())
                continue;
            visit(*static_cast<T*>(c));
        }
    }
}

template <class T>
T* Runtime::findObjectOfType() const {
    T* best = nullptr;
    forEachFindableOfType<T>([&best](T& c) {
        if (!best || byCreation(c, *best)) best = &c;
    });
    return best;
}

template <class T>
std::vector<T*> Runtime::findObjectsOfType() const {
    std::vector<T*> found;
    forEachFindableOfType<T>([&found](T& c) { found.push_back(&c); });
    std::sort(found.begin(), found.end(), [](T* a, T* b) { return byCreation(*a, *b); });
    return found;
}

}  // namespace offroad
