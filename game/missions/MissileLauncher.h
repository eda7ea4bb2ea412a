#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

// Fires a salvo of `Count` missile copies, one every 0.4 s, each from a launch point picked at
// random (and its heading from another, picked independently). Salvos overlap freely: every
// "Fire", "FireNow" or press of "f" starts one more.
class MissileLauncher : public Component {
    OFFROAD_COMPONENT(MissileLauncher)
  public:
    static constexpr float kIntervalSeconds = 0.4f;

    int Count = 0;
    std::vector<Ref<Transform>> Dots;  // launch points
    Ref<GameObject> Missile;           // template of one missile

    void Fire();
    void FireNow();

    void update() override;

  private:
    Routine salvo();
    Transform& randomDot();
};

}  // namespace offroad
