#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The swap from the ATV to the next stage, kept as a checkpoint. The first entry of the player's
// vehicle fades the screen out on "MenuDarkPanel" (1 s; back in a third of a second), and
// 2.1 s later the "ATV" is out of the player's hands, the next stage (the first child of
// "State6") is on, the aircraft "AntonovObj" starts rolling, the main camera's listener is off
// and the fog is gone. The swap is remembered ("atvtoSuv" = 1) until the aircraft is boarded,
// so a mission started again after a failure begins at the swapped stage, without the fade.
class MilitaryATVtoSUV : public Component {
    OFFROAD_COMPONENT(MilitaryATVtoSUV)
  public:
    void awake() override;
    void onTriggerEnter(Collider& other) override;
    void update() override;

  private:
    Routine swap();

    bool Once = false;
    bool Karart = false;
};

}  // namespace offroad
