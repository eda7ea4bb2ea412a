#pragma once

#include <chrono>

#include "engine/scene/Service.h"

namespace offroad {

class Runtime;

// Measures the physics simulation inside the runtime's frames: services step in the order they
// were made, so a mark made before the physics world and one made after it bracket its step.
class PhysicsStepStart final : public Service {
  public:
    explicit PhysicsStepStart(Runtime&) {}
    void fixedStep(float) override { at = std::chrono::steady_clock::now(); }
    std::chrono::steady_clock::time_point at;
};

class PhysicsStepEnd final : public Service {
  public:
    explicit PhysicsStepEnd(Runtime& runtime);
    void fixedStep(float) override;
    // Seconds spent simulating since the last take.
    double take();

  private:
    PhysicsStepStart& start_;
    double seconds_ = 0.0;
};

// Makes the marks of a runtime; call before its first scene and then every frame (the end mark
// can only follow the physics world once that exists). Returns the physics seconds since the
// last call.
double physicsSeconds(Runtime& runtime);

}  // namespace offroad
