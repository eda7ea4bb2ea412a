#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class GearShifter;

// Puts the lever in High one second into the level, whatever it showed before, so every
// mission starts in the crawling gear.
class StartWH : public Component {
    OFFROAD_COMPONENT(StartWH)
  public:
    Ref<GearShifter> mygear;

    void awake() override;

  private:
    Routine selectHighLater();
};

}  // namespace offroad
