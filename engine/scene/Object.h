#pragma once

#include <memory>

namespace offroad {

class Object;

// Shared by an object and every weak reference to it; cleared the moment the object is
// destroyed, so references read empty at once while the memory lives until the frame ends.
struct LifeHandle {
    Object* target = nullptr;
};

// Base of everything a reference can point at: game objects and components. The handle is
// made when the first reference asks for it: most objects (a transform, a stone dropped from a
// tyre) never get one, and two allocations of every object made were for handles.
class Object {
  public:
    Object() = default;
    virtual ~Object() {
        if (life_) life_->target = nullptr;
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool destroyed() const { return destroyed_; }
    const std::shared_ptr<LifeHandle>& lifeHandle() const {
        if (!life_) life_ = std::make_shared<LifeHandle>(LifeHandle{destroyed_ ? nullptr : self()});
        return life_;
    }

  protected:
    friend class Runtime;
    void markDestroyed() {
        destroyed_ = true;
        if (life_) life_->target = nullptr;
    }

  private:
    Object* self() const { return const_cast<Object*>(this); }

    mutable std::shared_ptr<LifeHandle> life_;
    bool destroyed_ = false;
};

}  // namespace offroad
