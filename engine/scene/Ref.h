#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/EngineError.h"
#include "engine/scene/Object.h"

namespace offroad {

// A weak reference to a game object or component. It reads empty once its target is destroyed;
// dereferencing an empty reference throws an EngineError, which stops only the step that needed it.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* target)
        : life_(target ? target->lifeHandle() : nullptr) {}  // NOLINT: implicit by design
    Ref(T& target) : life_(target.lifeHandle()) {}           // NOLINT

    T* get() const { return life_ && life_->target ? static_cast<T*>(life_->target) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &require(); }
    T& operator*() const { return require(); }
    T& require() const {
        if (T* target = get()) return *target;
        throw EngineError(
            std::string(life_ ? "reference to a destroyed " : "unset reference to a ") +
            T::kKindName);
    }
    void reset() { life_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    std::shared_ptr<LifeHandle> life_;
};

}  // namespace offroad
