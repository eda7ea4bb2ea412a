#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

// An electric strike: the first time the vehicle touches it, lightning strikes where it came in,
// a fire clings to the vehicle, the player loses control, and 8 s later the level ends as
// finished (and paused).
class ElectirctyDisas : public Component {
    OFFROAD_COMPONENT(ElectirctyDisas)
  public:
    static constexpr float kFinishSeconds = 8;

    Ref<GameObject> Lightn;  // lightning effect template
    Ref<GameObject> Fire;    // fire effect template, attached to the vehicle
    std::string Explo;       // strike sound

    void onTriggerEnter(Collider& other) override;

  private:
    Routine finishLater();

    bool once = false;
};

}  // namespace offroad
