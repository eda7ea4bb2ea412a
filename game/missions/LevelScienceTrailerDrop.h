#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class Image;

// A cut that delivers the trailer. The first entry of the player's vehicle freezes it and
// takes the on-screen controls away while `Darker` fades to black ("MenuDarkPanel" in front);
// 3 s later `RealTrailer` is gone, the vehicle stands at child 1's pose, child 0 (the trailer
// to haul) is on and the screen clears; 1 s after that the controls come back. The fade eases
// by twice the frame time of what is left each frame.
class LevelScienceTrailerDrop : public Component {
    OFFROAD_COMPONENT(LevelScienceTrailerDrop)
  public:
    Ref<GameObject> RealTrailer;
    Ref<Image> Darker;

    void onTriggerEnter(Collider& other) override;
    void update() override;

  private:
    Routine deliver(Ref<GameObject> vehicle);

    bool Once = false;
    bool Dark = false;
};

}  // namespace offroad
