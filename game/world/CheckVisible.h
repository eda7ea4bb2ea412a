#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A debugging aid: logs "rendered" each frame its object is about to be drawn.
class CheckVisible : public Component {
    OFFROAD_COMPONENT(CheckVisible)
  public:
    void onWillRenderObject() override;
};

}  // namespace offroad
