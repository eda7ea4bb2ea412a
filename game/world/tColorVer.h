#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A two-colour gradient on a quad: vertices 0 and 2 take `startColor`, 1 and 3 `endColor`, and
// any others transparent black.
class tColorVer : public Component {
    OFFROAD_COMPONENT(tColorVer)
  public:
    Color startColor{1, 0, 0, 1};
    Color endColor{0, 0, 1, 1};

    void awake() override;
};

}  // namespace offroad
