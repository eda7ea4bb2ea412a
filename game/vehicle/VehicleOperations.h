#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class VehicleController;

// The operations the game adds to the vehicle controller, reached by messages to the vehicle:
// re-reading the player's steering preferences, and raising and restoring the extra drag
// (drag zones). Sits next to the controller on the vehicle object.
class VehicleOperations : public Component {
    OFFROAD_COMPONENT(VehicleOperations)
  public:
    void checkSens();
    void checkSteer();
    void DragHigher(float drag);
    void DragReduce(float ignored);

    void start() override;

  private:
    VehicleController& car() const;
};

}  // namespace offroad
