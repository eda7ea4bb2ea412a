#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class Text;

// A frame-rate readout: the frame time smoothed by a tenth of each change, shown as frames a
// second with one decimal. Without its text it removes itself.
class FpsShow : public Component {
    OFFROAD_COMPONENT(FpsShow)
  public:
    Ref<Text> mytext;

    float framesPerSecond() const { return fps; }

    void update() override;

  private:
    float deltaTime = 0;
    float msec = 0;
    float fps = 0;
};

}  // namespace offroad
