#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Sets a level scene up when it starts: in a career mission exactly one mission state and its
// vehicle are active, in free drive only the chosen vehicle. It also applies the graphics tier.
class SelectStateAndCar : public Component {
    OFFROAD_COMPONENT(SelectStateAndCar)
  public:
    // Child i is mission state i.
    Ref<Transform> States;
    // Child i is the vehicle of state i, and in free drive the free vehicle i.
    Ref<Transform> vehicles;
    // The last mission state of this scene.
    int MaxState = 0;
    int CurrentState = 0;

    void start() override;

  private:
    void selectMission();
    void selectFreeVehicle();
    void showOnlyVehicle(int index);
    void reportNoVehicle(const char* what, int index, int count, const char* counted);
    void releaseVehicle(int index);
};

}  // namespace offroad
