#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace offroad {

// A scene's fog as its file gives it; applied to RenderSettings when the scene wakes, so each
// scene starts with its own.
class SceneFog : public Component {
    OFFROAD_COMPONENT(SceneFog)
  public:
    bool fog = true;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;

    void awake() override;
};

}  // namespace offroad
