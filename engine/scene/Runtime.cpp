#include "engine/scene/Runtime.h"

#include <algorithm>
#include <exception>

#include "engine/platform/MemoryPreferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace offroad {

namespace {
// A frame with a long hitch still owes at most this many physics steps.
constexpr int kMaxFixedStepsPerFrame = 20;

std::string describeCall(const Component& c, std::string_view phase) {
    return c.gameObject().path() + " (" + c.type().name + ") " + std::string(phase);
}
}  // namespace

Runtime::Runtime()
    : ownPrefs_(std::make_unique<MemoryPreferences>()),
      prefs_(ownPrefs_.get()),
      scenes_(std::make_unique<SceneManager>(*this)) {}

Runtime::~Runtime() {
    // Sinks usually belong to whoever made the runtime and may be gone already; what components
    // say while the runtime shuts down is not part of any run's log.
    log_.clearSinks();
    // Components may reach services and other objects while they go: free objects first.
    batchDepth_ = 0;
    std::vector<GameObject*> all;
    for (auto& [ptr, owned] : objects_)
        all.push_back(ptr);
    std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->id() < b->id(); });
    for (GameObject* o : all) {
        for (auto& c : o->components_) {
            if (c->enableNotified_) guarded("onDisable", [&] { c->onDisable(); });
            if (c->awoken_) guarded("onDestroy", [&] { c->onDestroy(); });
        }
    }
    routines_.clear();
    objects_.clear();
    services_.clear();
}

void Runtime::guarded(std::string_view where, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        log_.write(LogLevel::Error, "error", std::string(where) + ": " + e.what());
    }
}

// ---- objects ---------------------------------------------------------------------------------

GameObject& Runtime::createObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name), nextId_++);
    GameObject& object = *owned;
    objects_.emplace(&object, std::move(owned));
    object.template_ = parent && parent->gameObject().isTemplate();

    auto transform = std::make_unique<Transform>();
    transform->owner_ = &object;
    object.transform_ = transform.get();
    object.components_.push_back(std::move(transform));

    if (parent) {
        object.transform_->parent_ = parent;
        parent->children_.push_back(object.transform_);
        object.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
    } else {
        roots_.push_back(object.transform_);
    }
    if (!object.template_) {
        indexName(object);
        indexTag(object);
    }
    return object;
}

GameObject& Runtime::createTemplate(std::string name) {
    GameObject& object = createObject(std::move(name));
    unindexName(object);
    unindexTag(object);
    removeRoot(object);
    object.template_ = true;
    templates_.push_back(&object);
    return object;
}

GameObject* Runtime::findTemplate(std::string_view name) const {
    for (GameObject* t : templates_) {
        if (t->name() == name && !t->destroyed()) return t;
    }
    return nullptr;
}

void Runtime::addRoot(GameObject& object) {
    if (object.template_ && object.transform_->parent_ == nullptr) return;
    roots_.push_back(object.transform_);
}

void Runtime::removeRoot(GameObject& object) {
    std::erase(roots_, object.transform_);
}

std::vector<GameObject*> Runtime::rootObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (Transform* t : roots_) {
        if (!t->gameObject().destroyed()) out.push_back(&t->gameObject());
    }
    return out;
}

namespace {
// Buckets stay in creation order so that "first found" means "first created".
void addToBucket(std::unordered_map<std::string, std::vector<GameObject*>>& index,
                 const std::string& key, GameObject& object) {
    auto& bucket = index[key];
    auto at = std::upper_bound(bucket.begin(), bucket.end(), &object,
                               [](GameObject* a, GameObject* b) { return a->id() < b->id(); });
    bucket.insert(at, &object);
}

void removeFromBucket(std::unordered_map<std::string, std::vector<GameObject*>>& index,
                      const std::string& key, GameObject& object) {
    auto it = index.find(key);
    if (it == index.end()) return;
    std::erase(it->second, &object);
    if (it->second.empty()) index.erase(it);
}
}  // namespace

void Runtime::indexName(GameObject& object) {
    addToBucket(byName_, object.name(), object);
}

void Runtime::unindexName(GameObject& object) {
    removeFromBucket(byName_, object.name(), object);
}

void Runtime::indexTag(GameObject& object) {
    addToBucket(byTag_, object.tag(), object);
}

void Runtime::unindexTag(GameObject& object) {
    removeFromBucket(byTag_, object.tag(), object);
}

GameObject* Runtime::find(std::string_view nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    const std::string_view first = nameOrPath.substr(0, slash);
    auto it = byName_.find(std::string(first));
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) return o;
        // A path starts at a root object and names only active objects.
        if (o->transform().parent()) continue;
        Transform* t = o->transform().find(nameOrPath.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

GameObject& Runtime::require(std::string_view nameOrPath) const {
    if (GameObject* o = find(nameOrPath)) return *o;
    throw EngineError("no active object named \"" + std::string(nameOrPath) + "\"");
}

GameObject* Runtime::findWithTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return nullptr;
    for (GameObject* o : it->second) {
        if (!o->destroyed() && o->activeInHierarchy()) return o;
    }
    return nullptr;
}

std::vector<GameObject*> Runtime::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return out;
    for (GameObject* o : it->second) {
        if (!o->destroyed() && o->activeInHierarchy()) out.push_back(o);
    }
    return out;
}

// ---- lifecycle -------------------------------------------------------------------------------

void Runtime::componentAdded(Component& component) {
    GameObject& owner = component.gameObject();
    if (owner.isTemplate() || !component.isBehaviour()) return;
    behaviours_.push_back(&component);
    if (batchDepth_ > 0) {
        pendingWake_.push_back(&component);
    } else {
        wake(component);
    }
}

void Runtime::endBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    std::vector<Component*> waking;
    waking.swap(pendingWake_);
    for (Component* c : waking) {
        if (!c->destroyed()) wake(*c);
    }
}

void Runtime::wake(Component& c) {
    if (c.awoken_ || !c.gameObject().activeInHierarchy()) return;
    c.awoken_ = true;
    try {
        c.awake();
    } catch (const std::exception& e) {
        log_.write(LogLevel::Error, "error", describeCall(c, "awake") + ": " + e.what());
    }
    if (c.enabled_ && !c.destroyed() && c.gameObject().activeInHierarchy()) notifyEnable(c);
}

void Runtime::notifyEnable(Component& c) {
    c.enableNotified_ = true;
    try {
        c.onEnable();
    } catch (const std::exception& e) {
        log_.write(LogLevel::Error, "error", describeCall(c, "onEnable") + ": " + e.what());
    }
    if (!c.started_) pendingStart_.emplace_back(&c);
}

void Runtime::notifyDisable(Component& c) {
    c.enableNotified_ = false;
    try {
        c.onDisable();
    } catch (const std::exception& e) {
        log_.write(LogLevel::Error, "error", describeCall(c, "onDisable") + ": " + e.what());
    }
}

void Runtime::activationChanged(GameObject& object, bool active) {
    // Callbacks may add components; index so the list may grow under us.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!c.isBehaviour() || c.destroyed()) continue;
        if (active) {
            if (batchDepth_ > 0 && !c.awoken_) continue;  // woken when the batch closes
            if (!c.awoken_) {
                wake(c);
            } else if (c.enabled_ && !c.enableNotified_) {
                notifyEnable(c);
            }
        } else if (c.enableNotified_) {
            notifyDisable(c);
        }
    }
    if (!active) routines_.stopOwnedBy(object);
}

void Runtime::enableChanged(Component& c) {
    if (c.gameObject().isTemplate() || !c.awoken_ || c.destroyed() ||
        !c.gameObject().activeInHierarchy())
        return;
    if (c.enabled_ && !c.enableNotified_) notifyEnable(c);
    if (!c.enabled_ && c.enableNotified_) notifyDisable(c);
}

void Runtime::runStarts() {
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        try {
            c->start();
        } catch (const std::exception& e) {
            log_.write(LogLevel::Error, "error", describeCall(*c, "start") + ": " + e.what());
        }
    }
    pendingStart_.clear();
}

void Runtime::forEachBehaviour(std::string_view phase, void (Component::*hook)()) {
    // Components added during the pass wait for the next frame.
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = behaviours_[i];
        if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
        try {
            (c->*hook)();
        } catch (const std::exception& e) {
            log_.write(LogLevel::Error, "error", describeCall(*c, phase) + ": " + e.what());
        }
    }
}

// ---- messages --------------------------------------------------------------------------------

int Runtime::sendMessage(GameObject& target, std::string_view message, const Value& arg) {
    if (target.destroyed() || !target.activeInHierarchy()) return 0;
    int handled = 0;
    for (std::size_t i = 0; i < target.components_.size(); ++i) {
        Component& c = *target.components_[i];
        if (c.destroyed()) continue;
        const MessageHandler* handler = c.type().handler(message);
        if (!handler) continue;
        ++handled;
        try {
            (*handler)(c, arg);
        } catch (const std::exception& e) {
            log_.write(LogLevel::Error, "error", describeCall(c, message) + ": " + e.what());
        }
    }
    if (handled == 0) {
        log_.write(LogLevel::Warning, "message",
                   "message " + std::string(message) + " has no receiver on " + target.path());
    }
    return handled;
}

// ---- destroy ---------------------------------------------------------------------------------

void Runtime::destroy(GameObject& object) {
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    destroyQueue_.push_back(&object);
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->markDestroyed();
        for (auto& c : o->components_)
            c->markDestroyed();
        for (Transform* child : o->transform_->children_)
            stack.push_back(&child->gameObject());
    }
}

void Runtime::destroy(Component& component) {
    if (&component == component.gameObject().transform_) {
        throw EngineError("a transform cannot be destroyed without its object");
    }
    if (component.destroyed()) return;
    component.markDestroyed();
    componentDestroyQueue_.push_back(&component);
}

void Runtime::destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds <= 0.0f) {
        destroy(object);
        return;
    }
    delayedDestroys_.push_back({Ref<GameObject>(object), clock_.preciseTime() + delaySeconds});
}

void Runtime::processDelayedDestroys() {
    std::vector<DelayedDestroy> due;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
        if (!d.object) return true;
        if (d.at > clock_.preciseTime() + 1e-6) return false;
        due.push_back(d);
        return true;
    });
    for (auto& d : due) {
        if (GameObject* o = d.object.get()) destroy(*o);
    }
}

void Runtime::processDestroys() {
    // Callbacks told of a destroy may destroy more; keep going until nothing is queued.
    std::vector<GameObject*> freeing;
    std::vector<Component*> freeingComponents;
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> components;
        components.swap(componentDestroyQueue_);
        for (Component* c : components) {
            if (c->enableNotified_) notifyDisable(*c);
            if (c->awoken_) guarded(describeCall(*c, "onDestroy"), [c] { c->onDestroy(); });
            routines_.stopOwnedBy(*c);
            freeingComponents.push_back(c);
        }
        std::vector<GameObject*> objects;
        objects.swap(destroyQueue_);
        for (GameObject* root : objects) {
            std::vector<GameObject*> stack{root};
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                for (auto& c : o->components_) {
                    if (c->enableNotified_) notifyDisable(*c);
                    if (c->awoken_)
                        guarded(describeCall(*c, "onDestroy"), [&c] { c->onDestroy(); });
                }
                routines_.stopOwnedBy(*o);
                for (Transform* child : o->transform_->children_)
                    stack.push_back(&child->gameObject());
            }
            freeing.push_back(root);
        }
    }
    if (freeing.empty() && freeingComponents.empty()) return;
    auto isFreed = [](Component* c) { return c == nullptr || c->destroyed(); };
    // Only the components that really go are dropped: a destroyed flag alone is enough here,
    // since everything marked destroyed was queued above.
    std::erase_if(behaviours_, isFreed);
    for (Component* c : freeingComponents) {
        auto& list = c->gameObject().components_;
        std::erase_if(list,
                      [c](const std::unique_ptr<Component>& owned) { return owned.get() == c; });
    }
    for (GameObject* root : freeing) {
        if (objects_.count(root)) freeObject(*root);
    }
}

void Runtime::freeObject(GameObject& object) {
    forEachService([&](Service& s) { s.objectDestroyed(object); });
    const std::vector<Transform*> children = object.transform_->children_;
    for (Transform* child : children)
        freeObject(child->gameObject());
    object.transform_->unlinkFromParent();
    if (object.template_) {
        std::erase(templates_, &object);
    } else {
        unindexName(object);
        unindexTag(object);
    }
    objects_.erase(&object);
}

void Runtime::unloadSceneObjects() {
    for (Transform* t : std::vector<Transform*>(roots_)) {
        if (!t->gameObject().persistent_) destroy(t->gameObject());
    }
    for (GameObject* t : std::vector<GameObject*>(templates_)) {
        if (!t->persistent_) destroy(*t);
    }
    processDestroys();
}

void Runtime::dontDestroyOnLoad(GameObject& object) {
    if (object.transform().parent()) object.transform().setParent(nullptr, true);
    object.persistent_ = true;
}

// ---- templates -------------------------------------------------------------------------------

GameObject& Runtime::copyTree(const GameObject& original, Transform* parent,
                              std::unordered_map<Object*, Object*>& map) {
    GameObject& copy = createObject(original.name(), parent);
    copy.setTag(original.tag());
    copy.layer_ = original.layer_;
    copy.static_ = original.static_;
    copy.activeSelf_ = original.activeSelf_;
    copy.refreshActiveInHierarchy(false);
    Transform& t = copy.transform();
    t.localPosition_ = original.transform().localPosition_;
    t.localRotation_ = original.transform().localRotation_;
    t.localScale_ = original.transform().localScale_;
    map[const_cast<GameObject*>(&original)] = &copy;
    map[&original.transform()] = &t;
    for (const auto& c : original.components_) {
        if (!c->isBehaviour() || c->destroyed()) continue;
        Component& made = copy.addComponent(c->type());
        made.enabled_ = c->enabled_;
        map[c.get()] = &made;
    }
    for (Transform* child : original.transform().children_) {
        if (!child->gameObject().destroyed()) copyTree(child->gameObject(), &t, map);
    }
    return copy;
}

GameObject& Runtime::instantiate(const GameObject& original, const Vec3& position,
                                 const Quat& rotation, Transform* parent) {
    GameObject& copy = instantiate(original, parent);
    copy.transform().setPositionAndRotation(position, rotation);
    return copy;
}

GameObject& Runtime::instantiate(const GameObject& original, Transform* parent) {
    std::unordered_map<Object*, Object*> map;
    beginBatch();
    GameObject& copy = copyTree(original, parent, map);
    const ObjectRemap remap = [&map](Object* o) -> Object* {
        if (!o) return nullptr;
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    for (const auto& [from, to] : map) {
        auto* src = dynamic_cast<Component*>(from);
        auto* dst = dynamic_cast<Component*>(to);
        if (!src || !dst || !src->isBehaviour()) continue;
        for (const FieldInfo& f : src->type().fields)
            f.copy(*src, *dst, remap);
    }
    endBatch();
    return copy;
}

// ---- the frame -------------------------------------------------------------------------------

// By index: a callback inside a service's pass (a contact report, say) may make the first
// instance of another service, which grows the list under the loop.
void Runtime::forEachService(const std::function<void(Service&)>& call) {
    for (std::size_t i = 0; i < serviceOrder_.size(); ++i)
        call(*serviceOrder_[i]);
}

void Runtime::runFixedSteps() {
    const int steps = clock_.takeFixedSteps(kMaxFixedStepsPerFrame);
    for (int i = 0; i < steps; ++i) {
        runStarts();
        clock_.beginFixedStep();
        forEachBehaviour("fixedUpdate", &Component::fixedUpdate);
        forEachService([&](Service& s) { s.fixedStep(clock_.fixedDeltaTime()); });
        clock_.endFixedStep();
    }
}

void Runtime::frame(float realFrameTime) {
    clock_.beginFrame(realFrameTime);
    forEachService([](Service& s) { s.beginFrame(); });
    mainThread_.drain([this](std::function<void()>& work) {
        try {
            work();
        } catch (const std::exception& e) {
            log_.write(LogLevel::Error, "error", std::string("main-thread callback: ") + e.what());
        }
    });
    runStarts();
    runFixedSteps();
    runStarts();
    forEachBehaviour("update", &Component::update);
    routines_.resumeDue(clock_, log_);
    forEachBehaviour("lateUpdate", &Component::lateUpdate);
    forEachService([](Service& s) { s.visibilityPass(); });
    processDelayedDestroys();
    processDestroys();
    scenes_->processPendingLoad();
}

void Runtime::runFrames(int count, float realFrameTime) {
    for (int i = 0; i < count; ++i)
        frame(realFrameTime);
}

void Runtime::pauseApplication(bool paused) {
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            c->onApplicationPause(paused);
        } catch (const std::exception& e) {
            log_.write(LogLevel::Error, "error",
                       describeCall(*c, "onApplicationPause") + ": " + e.what());
        }
    }
}

}  // namespace offroad
