#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

class VehicleController;

// The three-position gear lever on the HUD. Its children are the knob, then the High, Normal
// and Reverse slots; a position sets the drive of the vehicle in play, moves the knob to its
// slot, clicks on the lever's audio source and tells the camera rig which way the vehicle is going.
class GearShifter : public Component {
    OFFROAD_COMPONENT(GearShifter)
  public:
    Ref<VehicleController> myCar;
    std::vector<std::string> myClips;  // lever sounds, one picked at random per move

    // Front-wheel drive with automatic gears.
    void Normal();
    // First gear held, rear-wheel drive: the crawling gear.
    void High();
    // Rear-wheel drive backwards.
    void Reverse();

    void awake() override;

  private:
    enum Slot { kKnob = 0, kHighSlot = 1, kNormalSlot = 2, kReverseSlot = 3 };
    VehicleController& car();
    void moveKnobTo(Slot slot, const char* cameraMessage);
    void click();
};

}  // namespace offroad
