#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Service.h"

namespace offroad {

class Runtime;

// The look of the scene as a whole: its fog. A scene sets it through a SceneFog object; scripts
// read and change it here.
class RenderSettings : public Service {
  public:
    explicit RenderSettings(Runtime&) {}

    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;  // exponential fog, per unit of distance
};

}  // namespace offroad
