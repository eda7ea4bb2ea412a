#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/IndexBucket.h"
#include "engine/scene/Object.h"

namespace offroad {

class Runtime;
class Transform;

// A named thing in the scene: a tag, a layer, an active flag, a transform and its components.
// Made and destroyed through the Runtime, which owns it.
class GameObject final : public Object {
  public:
    static constexpr const char* kKindName = "game object";
    static constexpr const char* kDefaultTag = "Untagged";

    GameObject(Runtime& runtime, std::string name, std::uint64_t id);
    ~GameObject() override;
    // From a pool of blocks (BlockPool): scenes make and drop objects by the thousand.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    Runtime& runtime() const { return *runtime_; }
    std::uint64_t id() const { return id_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Unlike a name or tag change, this does not inform the runtime.
    void setLayer(int layer) { layer_ = layer; }
    bool isStatic() const { return static_; }
    void setStatic(bool isStatic) { static_ = isStatic; }

    bool activeSelf() const { return activeSelf_; }
    // Returns the stored result, so reading it does not climb the parents;
    // refreshActiveInHierarchy keeps it current.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Templates are kept for copying only: never found, never called.
    bool isTemplate() const { return template_; }
    bool persistent() const { return persistent_; }

    Transform& transform() const { return *transform_; }

    // May include components already marked destroyed, so callers that walk this list must test
    // for that themselves.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* getComponent() const;
    template <class T>
    T& requireComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    Component* getComponent(const ComponentType& type) const;

    template <class T>
    T& addComponent();
    Component& addComponent(const ComponentType& type);
    Component& addComponent(std::unique_ptr<Component> component);

    // "Root/Child/Grandchild", for logs and scene-file references.
    std::string path() const;

    // The hierarchy seen from objects; the same as going through transform().
    int childCount() const;
    GameObject& childObject(int index) const;
    GameObject* parentObject() const;

  private:
    friend class IndexBucket;
    friend class Runtime;
    friend class Transform;
    // With notify false, the state and the index are still updated down the tree, but
    // activationChanged is not called.
    void refreshActiveInHierarchy(bool notify);

    Runtime* runtime_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = kDefaultTag;
    int layer_ = 0;
    bool static_ = false;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool template_ = false;
    bool persistent_ = false;
    bool destroyQueued_ = false;
    bool indexed_ = false;  // in the runtime's name and tag indexes
    // Where the runtime's name and tag indexes hold it while indexed, so leaving them takes no
    // search (the tag's bucket is null for the default tag, which has none).
    IndexBucket::Link nameLink_;
    IndexBucket::Link tagLink_;
    std::size_t rootSlot_ = 0;    // where in the runtime's root list, while a root
    std::size_t objectSlot_ = 0;  // where in the runtime's list of every object
    Transform* transform_ = nullptr;
    // Holding pointers keeps each component at a fixed address while the list grows, so references
    // returned by addComponent survive later additions.
    std::vector<std::unique_ptr<Component>> components_;
};

namespace detail {
// Whether T has a description of its own rather than one it inherits: then a component's own
// description answers "is it a T?" by a walk up the described bases, where a dynamic_cast
// compares type names across libraries.
template <class T>
bool describedAsItself() {
    static const bool own = [] {
        const ComponentType& type = T::staticType();
        return type.cppType && *type.cppType == typeid(T);
    }();
    return own;
}

template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        if (describedAsItself<T>())
            return c->type().isA(T::staticType()) ? static_cast<T*>(c) : nullptr;
    }
    return dynamic_cast<T*>(c);
}
}  // namespace detail

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (c->destroyed()) continue;
        if (T* typed = detail::componentAs<T>(c.get())) return typed;
    }
    return nullptr;
}

template <class T>
T& GameObject::requireComponent() const {
    if (T* c = getComponent<T>()) return *c;
    // For callers that cannot go on without the component; the message gives the object's full
    // path and the wanted type.
    throw EngineError(path() + " has no " + T::kKindName);
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->destroyed()) continue;
        if (T* typed = detail::componentAs<T>(c.get())) out.push_back(typed);
    }
    return out;
}

template <class T>
T& GameObject::addComponent() {
    // The cast needs no check because the called overload returns the very component made here as
    // a T.
    return static_cast<T&>(addComponent(std::make_unique<T>()));
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search for its whole branch, as nothing below it can be active
    // either.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = getComponent<T>()) return own;
    for (int i = 0, n = childCount(); i < n; ++i) {
        // Each child's branch is searched to the bottom before the next child, so a match on a
        // grandchild under the first child wins over one on the second child itself.
        if (T* found = childObject(i).getComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    // Own components come before those of the children, so the first entry is the one
    // getComponentInChildren would return.
    for (T* own : getComponents<T>())
        out.push_back(own);
    for (int i = 0, n = childCount(); i < n; ++i) {
        for (T* found : childObject(i).getComponentsInChildren<T>(includeInactive))
            out.push_back(found);
    }
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    // Begins with this object, not its parent, and takes no account of whether the objects on the
    // way up are active.
    for (const GameObject* o = this; o; o = o->parentObject()) {
        if (T* found = o->getComponent<T>()) return found;
    }
    return nullptr;
}

// Asked of every behaviour in every frame pass: its own flags first, its object's after.
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy() && !owner_->isTemplate() && !destroyed();
}

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

}  // namespace offroad

#include "engine/scene/Transform.h"
