#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class Makara;
class VehicleController;

// A tutorial hint volume that makes one HUD element pulse while the player's vehicle is inside
// and the asked-for action has not been taken: the lever in a rear-wheel-drive position
// ("High" or "Reverse") when `vites` is set, the winch hooked when `kanca` is set (the hook
// decides when both are). The pulse grows the element to 2.1 times its size in x and y and back
// (a ping-pong of 2 × T up to 1.1 × size) and blends its colour towards `WarnColor` (a
// ping-pong of T), T being the game time. Otherwise, and whenever the vehicle leaves, the
// element is at rest: the size and colour it had when the component started.
class TutoTextScaler : public Component {
    OFFROAD_COMPONENT(TutoTextScaler)
  public:
    bool vites = false;
    bool kanca = false;
    Ref<Makara> myHook;
    Ref<VehicleController> myCar;
    Ref<Transform> myItem;
    Color StartColor{1.0f};
    Color WarnColor{1, 0, 0, 1};

    void start() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  private:
    void pulse();
    void rest();

    Vec3 mySize{1.0f};
};

}  // namespace offroad
