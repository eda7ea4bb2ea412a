#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Runs each time the menu scene starts: clears any slow motion a level left behind and, on the
// first run only, picks the graphics tier from the device and writes the default options.
class Quality : public Component {
    OFFROAD_COMPONENT(Quality)
  public:
    void start() override;

    // The tier a device gets: 3 above 4000 MB, 2 above 3000, 1 above 2000, or above 1000 with at
    // least three cores; 0 otherwise.
    static int tierFor(float memoryMB, int processorCount);

  private:
    void writeFirstRunDefaults();

    // System plus graphics memory in MB, measured at every start.
    float Value = 0.0f;
};

}  // namespace offroad
