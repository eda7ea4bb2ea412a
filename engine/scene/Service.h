#pragma once

namespace offroad {

class GameObject;

// A runtime-wide system (physics world, renderer, input, audio...). Made on first use through
// Runtime::service<T>(), and called at its fixed places in the frame.
class Service {
  public:
    virtual ~Service() = default;
    // Before anything else in a frame (input latching).
    virtual void beginFrame() {}
    // Once a physics step, after the step callbacks: simulate and report contacts.
    virtual void fixedStep(float /*step*/) {}
    // After the after-frame callbacks: the visibility pass.
    virtual void visibilityPass() {}
    // An object is about to be freed; drop anything that points at it.
    virtual void objectDestroyed(GameObject&) {}
};

}  // namespace offroad
