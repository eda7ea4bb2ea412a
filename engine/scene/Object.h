#pragma once

#include <memory>

namespace offroad {

class Object;

// Shared by an object and every weak reference to it; cleared the moment the object is
// destroyed, so references read empty at once while the memory lives until the frame ends.
struct LifeHandle {
    Object* target = nullptr;
};

// Base of everything a reference can point at: game objects and components.
class Object {
  public:
    Object() : life_(std::make_shared<LifeHandle>(LifeHandle{this})) {}
    virtual ~Object() { life_->target = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool destroyed() const { return life_->target == nullptr; }
    const std::shared_ptr<LifeHandle>& lifeHandle() const { return life_; }

  protected:
    friend class Runtime;
    void markDestroyed() { life_->target = nullptr; }

  private:
    std::shared_ptr<LifeHandle> life_;
};

}  // namespace offroad
