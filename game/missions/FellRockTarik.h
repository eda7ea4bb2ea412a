#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A rockfall. The first entry of the player's vehicle lets the rock "DusecekKaya" fall, plays
// its sound and shakes the camera, starting at 0.15 and dying out by 0.1 a second; 5 s later the
// rock is held wherever it has come to.
class FellRockTarik : public Component {
    OFFROAD_COMPONENT(FellRockTarik)
  public:
    static constexpr float kShakeStart = 0.15f;
    static constexpr float kShakeFade = 0.1f;  // amplitude lost per second

    void onTriggerEnter(Collider& other) override;
    void update() override;

  private:
    Routine settleRock();

    bool once = false;
    bool shake = false;
    float shaker = 0;
};

}  // namespace offroad
