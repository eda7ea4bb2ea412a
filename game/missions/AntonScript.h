#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The aircraft the player must drive into. Once `Started` (by the vehicle swap) it speeds up
// towards `roGo` by 4 units a second each second and rolls along its forward axis. Every entry
// of the player's vehicle wins the mission at once and clears the swap checkpoint
// ("atvtoSuv" = 0); the "Temporary" truck getting in first loses it.
class AntonScript : public Component {
    OFFROAD_COMPONENT(AntonScript)
  public:
    static constexpr float kAcceleration = 4;

    float Speed = 0;  // units a second
    float roGo = 0;   // the speed it is heading for
    bool Started = false;

    void update() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace offroad
