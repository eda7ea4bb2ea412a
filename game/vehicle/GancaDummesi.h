#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The hook button on the HUD: a press is the winch's hook toggle. In a level whose vehicle has
// no winch ("TruckHookMsg") the button takes itself away.
class GancaDummesi : public Component {
    OFFROAD_COMPONENT(GancaDummesi)
  public:
    void Basildi();

    void start() override;

  private:
    Routine removeWithoutWinch();
};

}  // namespace offroad
