/*
 * Keeps a game object's name, tag and active state in step with the runtime's indexes, and looks
 * up its components and relatives. Parent and children come from the transform, so transform_ must
 * be set before those calls. Activation flows from setActive down through
 * refreshActiveInHierarchy, parent before child.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/BlockPool.h"
#include "engine/scene/Runtime.h"

namespace offroad {

// The class is final: every request is for one of its own size.
void* GameObject::operator new([[maybe_unused]] std::size_t size) {
    return BlockPool<sizeof(GameObject)>::allocate();
}

void GameObject::operator delete(void* p) noexcept {
    BlockPool<sizeof(GameObject)>::release(p);
}

GameObject::GameObject(Runtime& runtime, std::string name, std::uint64_t id)
    : runtime_(&runtime), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
    if (name == name_) return;
    // Leave the indexes while the old name still stands, then join again under the new one.
    runtime_->unindex(*this);
    name_ = std::move(name);
    runtime_->updateIndex(*this);
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    runtime_->unindex(*this);
    tag_ = std::move(tag);
    runtime_->updateIndex(*this);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy(true);
}

void GameObject::refreshActiveInHierarchy(bool notify) {
    const Transform* parent = transform_->parent();
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy());
    // An unchanged result ends the walk, since descendants depend on this object only through it:
    // a child switched off itself stays false when its parent turns on, and its subtree is
    // skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    runtime_->updateIndex(*this);
    if (notify && !template_ && !destroyed()) runtime_->activationChanged(*this, now);
    // A callback may have changed the hierarchy; walk what is there now.
    const std::vector<Transform*> children = transform_->children();
    for (Transform* child : children)
        child->gameObject().refreshActiveInHierarchy(notify);
}

Component* GameObject::getComponent(const ComponentType& type) const {
    for (const auto& c : components_) {
        // Destroyed components can still be listed, so they are passed over; the earliest added
        // match wins.
        if (!c->destroyed() && c->type().isA(type)) return c.get();
    }
    return nullptr;
}

Component& GameObject::addComponent(const ComponentType& type) {
    if (!type.create) throw EngineError("component type " + type.name + " cannot be created");
    return addComponent(type.create());
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner is set before the runtime is told, and `c` outlives the move because only the
    // pointer changes hands.
    c.owner_ = this;
    components_.push_back(std::move(component));
    runtime_->componentAdded(c);
    return c;
}

std::string GameObject::path() const {
    const GameObject* parent = parentObject();
    return parent ? parent->path() + "/" + name_ : name_;
}

int GameObject::childCount() const {
    return transform_->childCount();
}

GameObject& GameObject::childObject(int index) const {
    return transform_->child(index).gameObject();
}

GameObject* GameObject::parentObject() const {
    Transform* parent = transform_->parent();
    return parent ? &parent->gameObject() : nullptr;
}

}  // namespace offroad
