/*
 * Carries out object creation, lookup, component callbacks, copying, destruction and the frame
 * loop. Callbacks depend on flags kept on each component: awoken, enable-notified and started, so
 * most steps compare flags before they call out. Destruction has two stages: destroy marks and
 * queues, and processDestroys later runs the callbacks, prunes the raw-pointer lists and frees the
 * memory. Callbacks can add objects, components or services while a list is being walked, which is
 * why many loops go by index or work on a swapped-out copy.
 */
#include "engine/scene/Runtime.h"

#include <algorithm>
#include <exception>

#include "engine/core/MemoryPreferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace offroad {

namespace {
// A frame with a long hitch still owes at most this many physics steps.
constexpr int kMaxFixedStepsPerFrame = 20;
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
    // Raw pointers are gathered first, so the walk does not depend on objects_ keeping its layout
    // while callbacks run.
    std::vector<GameObject*> all;
    for (auto& owned : objects_)
        all.push_back(owned.get());
    // objects_ has no useful order after frees have swapped entries around; sorting by id gives
    // the shutdown callbacks creation order.
    std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->id() < b->id(); });
    for (GameObject* o : all) {
        for (auto& c : o->components_) {
            if (c->enableNotified_) guarded(*c, "onDisable", [&] { c->onDisable(); });
            if (c->awoken_) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
        }
    }
    // Routine entries hold plain owner pointers, so they go before the components they point to.
    // Services go last because component destructors may still reach them.
    routines_.clear();
    objects_.clear();
    services_.clear();
}

// ---- objects ---------------------------------------------------------------------------------

GameObject& Runtime::createObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name), nextId_++);
    GameObject& object = *owned;
    // The slot is the index that the push_back below will fill. freeObject relies on it to find
    // the owning pointer without a search.
    object.objectSlot_ = objects_.size();
    objects_.push_back(std::move(owned));
    // A child made under a template is itself part of that template, which keeps it out of the
    // indexes and keeps its components from being woken.
    object.template_ = parent && parent->gameObject().isTemplate();

    auto transform = std::make_unique<Transform>();
    transform->owner_ = &object;
    object.transform_ = transform.get();
    // The smallest block the allocator hands out holds three: a transform and the two
    // components most objects have (a mesh and its renderer, a collider and a body) take no
    // second allocation.
    object.components_.reserve(3);
    object.components_.push_back(std::move(transform));

    // A child takes its parent's active state here, before updateIndex reads it, so an object made
    // under an inactive parent does not become findable.
    if (parent) {
        object.transform_->parent_ = parent;
        parent->children_.push_back(object.transform_);
        object.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
    } else {
        addRoot(object);
    }
    updateIndex(object);
    return object;
}

// The object starts as an ordinary root and is then withdrawn: removeRoot takes it off the root
// list, and updateIndex, run after the template flag is set, takes it out of the name index.
GameObject& Runtime::createTemplate(std::string name) {
    GameObject& object = createObject(std::move(name));
    removeRoot(object);
    object.template_ = true;
    updateIndex(object);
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
    // A top-level template is reached through templates_ and must not be listed among the roots.
    if (object.template_ && object.transform_->parent_ == nullptr) return;
    object.rootSlot_ = roots_.size();
    roots_.push_back(object.transform_);
}

void Runtime::removeRoot(GameObject& object) {
    const std::size_t slot = object.rootSlot_;
    // The slot is not reset on removal, so it may be stale. Comparing the stored transform as well
    // makes removing an object that is no longer listed a no-op.
    if (slot >= roots_.size() || roots_[slot] != object.transform_) return;
    roots_[slot] = nullptr;
    // With four slots, the first and second holes stay (2 and 4 are not over 4) and the third
    // compacts the list (6 is over 4).
    if (++rootHoles_ * 2 > roots_.size()) compactRoots();
}

void Runtime::compactRoots() {
    std::erase(roots_, nullptr);
    // Erasing the holes shifts later roots down, so every remaining root needs its slot written
    // again or removeRoot would miss it. Relative order is kept.
    for (std::size_t i = 0; i < roots_.size(); ++i)
        roots_[i]->gameObject().rootSlot_ = i;
    rootHoles_ = 0;
}

std::vector<GameObject*> Runtime::rootObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size() - rootHoles_);
    for (Transform* t : roots_) {
        // A root marked destroyed can still sit in the list until it is freed, so holes and
        // destroyed roots are both passed over.
        if (t && !t->gameObject().destroyed()) out.push_back(&t->gameObject());
    }
    return out;
}

// Call this after a change to the template flag, the destroyed state or the active state. It
// compares what should be indexed with what is, so calling it again without a change does nothing.
void Runtime::updateIndex(GameObject& object) {
    const bool findable = !object.template_ && !object.destroyed() && object.activeInHierarchy_;
    if (findable == object.indexed_) return;
    if (!findable) {
        unindex(object);
        return;
    }
    object.indexed_ = true;
    byName_[object.name_].insert(object, &GameObject::nameLink_);
    if (object.tag_ != GameObject::kDefaultTag)
        byTag_[object.tag_].insert(object, &GameObject::tagLink_);
}

void Runtime::unindex(GameObject& object) {
    if (!object.indexed_) return;
    object.indexed_ = false;
    for (Bucket::LinkOf link : {&GameObject::nameLink_, &GameObject::tagLink_}) {
        Bucket* bucket = (object.*link).bucket;
        // An object with the default tag was never put in a tag bucket, so its tag link has none.
        if (!bucket) continue;
        bucket->erase(object, link);
        if (bucket->empty()) ++emptyBuckets_;
    }
    // Sweeping by share of the total spreads the cost over many removals. With three name buckets
    // and one tag bucket, a count of two leaves them all (4 is not over 4) and a count of three
    // sweeps (6 is over 4).
    if (emptyBuckets_ * 2 > byName_.size() + byTag_.size()) {
        auto empty = [](const auto& entry) { return entry.second.empty(); };
        std::erase_if(byName_, empty);
        std::erase_if(byTag_, empty);
        emptyBuckets_ = 0;
    }
}

// A plain name matches an object at any depth. For "car/body/wheel" the bucket of "car" is walked,
// objects with a parent are skipped, and "body/wheel" is looked up below each root until one gives
// an active result.
GameObject* Runtime::find(std::string_view nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    auto it = byName_.find(nameOrPath.substr(0, slash));
    // A bucket can outlive its last object until the next sweep, so finding the key does not mean
    // that an object has the name.
    if (it == byName_.end() || it->second.empty()) return nullptr;
    if (slash == std::string_view::npos) return it->second.first();
    for (GameObject* o = it->second.first(); o; o = o->nameLink_.next) {
        // A path starts at a root object and names only active objects.
        if (o->transform().parent()) continue;
        Transform* t = o->transform().find(nameOrPath.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

// For callers that cannot go on without the object: a miss throws EngineError instead of returning
// null.
GameObject& Runtime::require(std::string_view nameOrPath) const {
    if (GameObject* o = find(nameOrPath)) return *o;
    throw EngineError("no active object named \"" + std::string(nameOrPath) + "\"");
}

// Seldom asked for, and nearly every object has the default tag: a scan, not an index.
std::vector<GameObject*> Runtime::untaggedObjects() const {
    std::vector<GameObject*> out;
    for (const auto& owned : objects_) {
        // The indexed flag stands for active, live and not a template, so this scan applies the
        // same filter as the buckets do.
        if (owned->indexed_ && owned->tag_ == GameObject::kDefaultTag) out.push_back(owned.get());
    }
    std::sort(out.begin(), out.end(), ByCreation{});
    return out;
}

GameObject* Runtime::findWithTag(std::string_view tag) const {
    if (tag == GameObject::kDefaultTag) {
        const auto all = untaggedObjects();
        return all.empty() ? nullptr : all.front();
    }
    auto it = byTag_.find(tag);
    return it == byTag_.end() ? nullptr : it->second.first();
}

std::vector<GameObject*> Runtime::findAllWithTag(std::string_view tag) const {
    if (tag == GameObject::kDefaultTag) return untaggedObjects();
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return {};
    std::vector<GameObject*> out;
    out.reserve(it->second.size());
    for (GameObject* o = it->second.first(); o; o = o->tagLink_.next)
        out.push_back(o);
    return out;
}

// ---- lifecycle -------------------------------------------------------------------------------

void Runtime::componentAdded(Component& component) {
    GameObject& owner = component.gameObject();
    // Components of templates are never registered, so they get no callbacks and type lookups do
    // not list them. A copy gets its own components, which come through here again.
    if (owner.isTemplate() || !component.isBehaviour()) return;
    behaviours_.push_back(&component);
    const ComponentType& type = component.type();
    // The hooks of the registered type are taken only when the component is exactly that C++
    // class. A subclass registered under its base's type may override more, so it keeps the hooks
    // it already has.
    if (type.cppType && *type.cppType == typeid(component)) component.hooks_ = type.hooks;
    if (component.hasHook(Hook::kUpdate)) updaters_.push_back(&component);
    if (component.hasHook(Hook::kFixedUpdate)) fixedUpdaters_.push_back(&component);
    if (component.hasHook(Hook::kLateUpdate)) lateUpdaters_.push_back(&component);
    component.addedOrder_ = nextAddedOrder_++;
    byType_[typeid(component)].push_back(&component);
    // Registration in the lists happens at once either way; a batch puts off only the waking.
    if (batchDepth_ > 0) {
        pendingWake_.push_back(&component);
    } else {
        wake(component);
    }
}

void Runtime::endBatch() {
    // Batches nest, and only the outermost close wakes anything. A close without an open batch is
    // ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    std::vector<Component*> waking;
    // The list is swapped out because awake may add components or open another batch, which would
    // change pendingWake_ during the walk.
    waking.swap(pendingWake_);
    for (Component* c : waking) {
        if (!c->destroyed()) wake(*c);
    }
}

void Runtime::wake(Component& c) {
    // On an inactive object nothing happens yet; activationChanged wakes the component when the
    // object becomes active.
    if (c.awoken_ || !c.gameObject().activeInHierarchy()) return;
    // Set before the call, so that a change of activation made inside awake does not start a
    // second awake.
    c.awoken_ = true;
    guarded(c, "awake", [&] { c.awake(); });
    // The state is read again because awake itself may have disabled or destroyed the component or
    // deactivated its object.
    if (c.enabled_ && !c.destroyed() && c.gameObject().activeInHierarchy()) notifyEnable(c);
}

void Runtime::notifyEnable(Component& c) {
    c.enableNotified_ = true;
    guarded(c, "onEnable", [&] { c.onEnable(); });
    // A component that is switched off and on before its start can be queued twice; runStarts
    // skips the second entry because started_ is set by then.
    if (!c.started_) pendingStart_.emplace_back(&c);
}

void Runtime::notifyDisable(Component& c) {
    c.enableNotified_ = false;
    guarded(c, "onDisable", [&] { c.onDisable(); });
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
    // Deactivating an object ends its routines, while disabling one component through
    // enableChanged does not. This comes after the callbacks, so routines begun in onDisable end
    // too.
    if (!active) routines_.stopOwnedBy(object);
}

void Runtime::enableChanged(Component& c) {
    // A component not yet awake needs nothing here: wake reads enabled_ when its turn comes.
    if (c.gameObject().isTemplate() || !c.awoken_ || c.destroyed() ||
        !c.gameObject().activeInHierarchy())
        return;
    if (c.enabled_ && !c.enableNotified_) notifyEnable(c);
    if (!c.enabled_ && c.enableNotified_) notifyDisable(c);
}

// The size is read on each turn, so a component enabled by another's start is started in the same
// pass.
void Runtime::runStarts() {
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        // An entry whose component is inactive or disabled is dropped with the rest when the list
        // is cleared. Because started_ is still false, the next notifyEnable queues it again.
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        guarded(*c, "start", [c] { c->start(); });
    }
    pendingStart_.clear();
}

void Runtime::forEachBehaviour(const std::vector<Component*>& list, std::string_view phase,
                               void (Component::*hook)()) {
    // Components added during the pass wait for the next frame.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // A component that was enabled during the frame but has not had its start is passed over,
        // so no frame or step callback comes before start.
        if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
        guarded(*c, phase, [c, hook] { (c->*hook)(); });
    }
}

// ---- messages --------------------------------------------------------------------------------

int Runtime::sendMessage(GameObject& target, std::string_view message, const Value& arg) {
    // An inactive or destroyed target gives 0 without the warning below, which is kept for live
    // targets that lack a handler.
    if (target.destroyed() || !target.activeInHierarchy()) return 0;
    int handled = 0;
    for (std::size_t i = 0; i < target.components_.size(); ++i) {
        Component& c = *target.components_[i];
        // Only destroyed components are left out; a disabled one still gets messages.
        if (c.destroyed()) continue;
        const MessageHandler* handler = c.type().handler(message);
        if (!handler) continue;
        // Counted before the call, so a handler that throws still counts as a receiver.
        ++handled;
        guarded(c, message, [&] { (*handler)(c, arg); });
    }
    if (handled == 0) {
        log_.write(LogLevel::Warning, "message",
                   "message " + std::string(message) + " has no receiver on " + target.path());
    }
    return handled;
}

// ---- destroy ---------------------------------------------------------------------------------

void Runtime::destroy(GameObject& object) {
    // This tests the queued flag and not destroyed(), since a child already marked through its
    // parent may be queued in its own right. processDestroys later frees such a child with the
    // outer tree.
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    destroyQueue_.push_back(&object);
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->markDestroyed();
        // Taken out of the indexes at once, so find and the tag lookups stop returning the tree in
        // the middle of the frame, long before it is freed.
        unindex(*o);
        for (auto& c : o->components_)
            c->markDestroyed();
        for (Transform* child : o->transform_->children_)
            stack.push_back(&child->gameObject());
    }
}

void Runtime::destroy(Component& component) {
    // The object and its children hang on the transform, and code here uses transform_ without a
    // null check.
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
    // Held by Ref, since the object may be gone before its time comes.
    delayedDestroys_.push_back({Ref<GameObject>(object), clock_.preciseTime() + delaySeconds});
}

void Runtime::processDelayedDestroys() {
    std::vector<DelayedDestroy> due;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
        if (!d.object) return true;
        // The small margin absorbs rounding in summed frame times: an entry due at 2.0 also fires
        // when the clock reads 1.9999995, instead of a frame late.
        if (d.at > clock_.preciseTime() + 1e-6) return false;
        due.push_back(d);
        return true;
    });
    for (auto& d : due) {
        // Asked again because an earlier entry in this batch may have destroyed this object too,
        // for instance as its parent.
        if (GameObject* o = d.object.get()) destroy(*o);
    }
}

// Works in stages: callbacks until both queues are empty, then pruning the lists, then freeing. It
// must not run inside forEachBehaviour, which fixes its count at the start and would index past a
// list shortened here.
void Runtime::processDestroys() {
    // Callbacks told of a destroy may destroy more; keep going until nothing is queued.
    std::vector<GameObject*> freeing;
    std::vector<Component*> freeingComponents;
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> components;
        // The swap leaves an empty queue for the callbacks below to fill; the outer loop picks up
        // what they add.
        components.swap(componentDestroyQueue_);
        for (Component* c : components) {
            if (c->enableNotified_) notifyDisable(*c);
            if (c->awoken_) guarded(*c, "onDestroy", [c] { c->onDestroy(); });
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
                // An object made under (or moved into) this tree after the destroy call goes
                // with it, and must read as destroyed before the behaviour list is pruned.
                o->markDestroyed();
                for (auto& c : o->components_) {
                    c->markDestroyed();
                    if (c->enableNotified_) notifyDisable(*c);
                    if (c->awoken_) guarded(*c, "onDestroy", [&c] { c->onDestroy(); });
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
    for (auto* list : {&behaviours_, &updaters_, &fixedUpdaters_, &lateUpdaters_})
        std::erase_if(*list, isFreed);
    // These lists hold plain pointers, so they must be pruned while the components still exist to
    // be asked whether they are destroyed.
    for (auto& [type, members] : byType_)
        std::erase_if(members, isFreed);
    // Single components are freed before whole objects, because this step goes through the owner,
    // which may itself be about to go.
    for (Component* c : freeingComponents) {
        auto& list = c->gameObject().components_;
        std::erase_if(list,
                      [c](const std::unique_ptr<Component>& owned) { return owned.get() == c; });
    }
    // A tree destroyed inside another destroyed tree goes with the outer one.
    auto goesWithAncestor = [](const GameObject* o) {
        for (const Transform* t = o->transform_->parent_; t; t = t->parent_) {
            if (t->gameObject().destroyed()) return true;
        }
        return false;
    };
    // If a child and its parent were both queued, the child is dropped here and freed once, by the
    // recursion from the parent. All of this is settled before the first free, as it reads parent
    // links.
    std::erase_if(freeing, goesWithAncestor);
    for (GameObject* root : freeing)
        freeObject(*root);
}

void Runtime::freeObject(GameObject& object) {
    // Services hear of the object first, while its components and children are still in place.
    for (Service* s : serviceOrder_)
        s->objectDestroyed(object);
    // A copy, because each recursive call unlinks a child from this transform.
    const std::vector<Transform*> children = object.transform_->children_;
    for (Transform* child : children)
        freeObject(child->gameObject());
    object.transform_->unlinkFromParent();
    if (object.template_) std::erase(templates_, &object);
    unindex(object);
    // The list is whole again before the object goes: its components' destructors may look.
    const std::size_t slot = object.objectSlot_;
    const std::unique_ptr<GameObject> owner = std::move(objects_[slot]);
    // Freeing slot 1 of five moves the object from slot 4 into slot 1 and corrects its stored
    // slot; the list then shrinks by one. When the object is last already, its emptied entry is
    // simply popped.
    if (slot + 1 != objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->objectSlot_ = slot;
    }
    objects_.pop_back();
}

void Runtime::unloadSceneObjects() {
    destroyNow(sceneObjects());
}

std::vector<Ref<GameObject>> Runtime::sceneObjects() const {
    std::vector<Ref<GameObject>> out;
    for (Transform* t : roots_) {
        // Persistence is read on roots and templates only, so it covers the whole tree beneath
        // them.
        if (t && !t->gameObject().persistent_ && !t->gameObject().destroyed())
            out.emplace_back(t->gameObject());
    }
    for (GameObject* t : templates_) {
        if (!t->persistent_ && !t->destroyed()) out.emplace_back(*t);
    }
    return out;
}

// Every object is marked before any callback runs, so callbacks see the whole set as destroyed.
// The flush also handles whatever else was already queued in this frame.
void Runtime::destroyNow(const std::vector<Ref<GameObject>>& objects) {
    for (const Ref<GameObject>& o : objects) {
        if (GameObject* object = o.get()) destroy(*object);
    }
    processDestroys();
}

void Runtime::dontDestroyOnLoad(GameObject& object) {
    // The object must become a root: under a parent it would go with the parent's tree when the
    // scene is unloaded.
    if (object.transform().parent()) object.transform().setParent(nullptr, true);
    object.persistent_ = true;
}

// ---- templates -------------------------------------------------------------------------------

GameObject& Runtime::copyTree(const GameObject& original, Transform* parent,
                              std::unordered_map<Object*, Object*>& map) {
    // Parents are made before their children, so inside a batch the copied components are queued
    // for waking from the top of the tree down.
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
    // The local pose was written straight into the fields, so a world pose worked out earlier must
    // be dropped.
    t.forgetWorld();
    map[const_cast<GameObject*>(&original)] = &copy;
    map[&original.transform()] = &t;
    for (const auto& c : original.components_) {
        if (!c->isBehaviour() || c->destroyed()) continue;
        Component& made = copy.addComponent(c->type());
        // Set directly, without a notification: with the batch open the component is not yet
        // awake, and wake will read this value.
        made.enabled_ = c->enabled_;
        map[c.get()] = &made;
    }
    for (Transform* child : original.transform().children_) {
        if (!child->gameObject().destroyed()) copyTree(child->gameObject(), &t, map);
    }
    return copy;
}

// The pose is the copy's before anyone wakes: a copy that reads its own heading as it is made
// (a missile, a bullet) must see the pose it was made at, not the template's.
GameObject& Runtime::instantiate(const GameObject& original, const Vec3& position,
                                 const Quat& rotation, Transform* parent) {
    return copyAndWake(original, parent, [&](GameObject& copy) {
        copy.transform().setPositionAndRotation(position, rotation);
    });
}

GameObject& Runtime::instantiate(const GameObject& original, Transform* parent) {
    return copyAndWake(original, parent, [](GameObject&) {});
}

// The order matters: copy the tree, copy the fields, place the copy, then wake. The batch closes
// when this function returns, so awake sees a finished copy; inside an outer batch, waking waits
// for that one.
GameObject& Runtime::copyAndWake(const GameObject& original, Transform* parent,
                                 const std::function<void(GameObject&)>& place) {
    std::unordered_map<Object*, Object*> map;
    BatchScope batch(*this);
    GameObject& copy = copyTree(original, parent, map);
    const ObjectRemap remap = [&map](Object* o) -> Object* {
        if (!o) return nullptr;
        auto it = map.find(o);
        // A pointer to something outside the copied tree is kept. A missile's reference to its own
        // fin becomes the copy's fin, while one to the player still names the same player.
        return it == map.end() ? o : it->second;
    };
    // Fields are copied only once the whole tree exists, because a field may point to a sibling
    // that was made later.
    for (const auto& [from, to] : map) {
        auto* src = dynamic_cast<Component*>(from);
        auto* dst = dynamic_cast<Component*>(to);
        if (!src || !dst || !src->isBehaviour()) continue;
        for (const FieldInfo& f : src->type().fields)
            f.copy(*src, *dst, remap);
    }
    place(copy);
    return copy;
}

// ---- the frame -------------------------------------------------------------------------------

void Runtime::runFixedSteps() {
    const int steps = clock_.takeFixedSteps(kMaxFixedStepsPerFrame);
    for (int i = 0; i < steps; ++i) {
        // Repeated in each step, so that what one step creates has started before the next step's
        // fixedUpdate.
        runStarts();
        clock_.beginFixedStep();
        forEachBehaviour(fixedUpdaters_, "fixedUpdate", &Component::fixedUpdate);
        // By index: a contact callback may make the first use of a service, which joins the
        // list (and may move it) while the physics service is still stepping.
        for (std::size_t s = 0; s < serviceOrder_.size(); ++s)
            serviceOrder_[s]->fixedStep(clock_.fixedDeltaTime());
        clock_.endFixedStep();
    }
}

void Runtime::frame(float realFrameTime) {
    clock_.beginFrame(realFrameTime);
    for (Service* s : serviceOrder_)
        s->beginFrame();
    mainThread_.drain(
        [this](std::function<void()>& work) { guarded("main-thread callback", work); });
    runStarts();
    runFixedSteps();
    // Starts what the physics steps created, so it joins this frame's update. A component added in
    // update itself, outside a batch, wakes at once but starts in the next frame.
    runStarts();
    forEachBehaviour(updaters_, "update", &Component::update);
    routines_.resumeDue(clock_, log_);
    forEachBehaviour(lateUpdaters_, "lateUpdate", &Component::lateUpdate);
    for (std::size_t s = 0; s < serviceOrder_.size(); ++s)
        serviceOrder_[s]->visibilityPass();  // by index, as above: callbacks run in it
    // Moves due entries into the destroy queue just before it is emptied, so they go in this same
    // frame. The scene load comes last, when no pass is walking the lists.
    processDelayedDestroys();
    processDestroys();
    scenes_->processPendingLoad();
}

void Runtime::runFrames(int count, float realFrameTime) {
    for (int i = 0; i < count; ++i)
        frame(realFrameTime);
}

void Runtime::requestQuit() {
    // Later requests change nothing, so the quit event is logged once.
    if (quitRequested_) return;
    quitRequested_ = true;
    log_.event("app", "quit");
}

void Runtime::pauseApplication(bool paused) {
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        // Unlike the frame callbacks, this does not ask for started_, so an active component still
        // waiting for its start is told as well.
        if (!c || !c->isActiveAndEnabled()) continue;
        guarded(*c, "onApplicationPause", [c, paused] { c->onApplicationPause(paused); });
    }
}

}  // namespace offroad
