#pragma once

#include <cstdint>

#include <string_view>
#include <vector>

#include "engine/scene/ComponentType.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace offroad {

class Collider;
class GameObject;
class Runtime;
class Transform;
struct Collision;

// A behaviour or data block attached to a game object. The runtime calls the lifecycle hooks;
// only enabled components on active objects get frame, step and contact calls.
class Component : public Object {
  public:
    static constexpr const char* kKindName = "component";
    static const ComponentType& staticType();
    virtual const ComponentType& type() const { return staticType(); }

    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Runtime& runtime() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Whether the component's class has its own `hook`; the frame passes skip those without.
    bool hasHook(Hook hook) const { return (hooks_ & static_cast<std::uint8_t>(hook)) != 0; }

    template <class T>
    T* getComponent() const;

    // Starts a routine owned by this component; it runs until its first wait at once.
    void startRoutine(Routine routine);
    void stopAllRoutines();

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onWillRenderObject() {}
    virtual void onApplicationPause(bool) {}
    virtual void onDestroy() {}

    // Transform is part of its object, not a behaviour: it gets no lifecycle calls.
    virtual bool isBehaviour() const { return true; }

  private:
    friend class GameObject;
    friend class Runtime;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // onEnable has run without a matching onDisable
    std::uint8_t hooks_ = kEveryHook;
    std::uint64_t addedOrder_ = 0;  // when it joined the runtime's index by type
};

}  // namespace offroad

#include "engine/scene/GameObject.h"
