/*
 * Adds up the time between a start and an end mark around the physics steps, and hands out the
 * sum, starting again from zero.
 */
#include "client/FrameTiming.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"

namespace offroad {

PhysicsStepEnd::PhysicsStepEnd(Runtime& runtime) : start_(runtime.service<PhysicsStepStart>()) {}

void PhysicsStepEnd::fixedStep(float) {
    seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_.at).count();
}

double PhysicsStepEnd::take() {
    const double s = seconds_;
    seconds_ = 0.0;
    return s;
}

double physicsSeconds(Runtime& runtime) {
    runtime.service<PhysicsStepStart>();
    // Zero until the physics world exists; an end mark made earlier would step ahead of it.
    if (!runtime.findService<PhysicsWorld>()) return 0.0;
    return runtime.service<PhysicsStepEnd>().take();
}

}  // namespace offroad
