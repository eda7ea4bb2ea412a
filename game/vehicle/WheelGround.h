#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

class VehicleController;

// Every frame, for each of the four main wheels: finds the ground under the wheel, places the
// wheel model on it and spins it, and decides whether the wheel is in mud. Mud is terrain
// whose first texture layer weighs more than half at that spot: there the model sinks 0.2,
// spins faster while driven, and the wheel drags the vehicle (0.45 a wheel). A wheel in the
// air or resting on another vehicle keeps its last verdict, so a vehicle that jumps out of mud
// stays heavy until it lands on other ground. The verdict is the `inMud` of the TekerScripti on
// the wheel model, which gathers mud on the tyre from it.
class WheelGround : public Component {
    OFFROAD_COMPONENT(WheelGround)
  public:
    static constexpr float kMudDrag = 0.45f;
    static constexpr float kMudSink = 0.2f;
    static constexpr float kSpinRate = 6;      // model degrees per second per wheel rpm
    static constexpr float kMudSpinRate = 10;  // driven wheels spin faster in mud

    std::vector<float> spinRate = std::vector<float>(4, kSpinRate);
    std::vector<float> spinAngle = std::vector<float>(4, 0.0f);

    void update() override;

  private:
    void groundWheel(VehicleController& car, int index, float dt);
    static void setInMud(Transform& model, bool inMud);
    // Found once: the lookup walks the object's components by type, four wheels a frame.
    VehicleController& vehicle();

    Ref<VehicleController> car_;
};

}  // namespace offroad
