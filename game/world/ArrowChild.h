#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The director's marker: whenever it is about to be drawn, it asks its parent's DirectorScript
// for an arrow.
class ArrowChild : public Component {
    OFFROAD_COMPONENT(ArrowChild)
  public:
    void onWillRenderObject() override;
};

}  // namespace offroad
