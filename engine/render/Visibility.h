#pragma once

#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Service.h"

namespace offroad {

class Renderer;
class Runtime;

// The frame's visibility pass: which renderers the main camera would draw. Every component of
// an object with an enabled renderer in view is told it is about to be drawn (once per frame,
// however many of its renderers are in view); disabled renderers and inactive objects never
// are, and with no main camera nothing is.
class Visibility : public Service {
  public:
    explicit Visibility(Runtime& runtime) : runtime_(runtime) {}

    // Renderers join when they wake; destroyed ones drop out by themselves.
    void add(Renderer& renderer);

    void visibilityPass() override;

  private:
    void tellComponents(GameObject& object);

    Runtime& runtime_;
    std::vector<Ref<Renderer>> renderers_;
};

}  // namespace offroad
