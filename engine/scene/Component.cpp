/*
 * Ties a component to its owner: transform and runtime are reached through owner_, and enabling
 * and routines are passed on to the runtime.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Runtime.h"

namespace offroad {

const ComponentType& Component::staticType() {
    static const ComponentType type = [] {
        ComponentType t;
        t.name = "Component";
        return t;
    }();
    return type;
}

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}

Runtime& Component::runtime() const {
    return owner_->runtime();
}

void Component::setEnabled(bool enabled) {
    // Setting the same value again tells the runtime nothing.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    owner_->runtime().enableChanged(*this);
}

void Component::startRoutine(Routine routine) {
    Runtime& rt = runtime();
    // Looks at the object and not at enabled_, so a disabled component on an active object can
    // still start a routine.
    if (!owner_->activeInHierarchy() || destroyed()) {
        rt.log().write(LogLevel::Error, "error",
                       "cannot start a routine on " + owner_->path() + ": the object is inactive");
        return;
    }
    rt.routines().start(*this, std::move(routine), rt.clock(), rt.log());
}

void Component::stopAllRoutines() {
    runtime().routines().stopOwnedBy(*this);
}

}  // namespace offroad
