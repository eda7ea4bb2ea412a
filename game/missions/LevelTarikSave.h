#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A stage switch of a rescue mission, on the first entry of the player's vehicle. With
// `Return` set it swaps the mission's stages: of the object two levels up, child 1 comes on and
// child 0 goes off. Otherwise it starts the bleeding timer (the first child of "BleedCanvas").
class LevelTarikSave : public Component {
    OFFROAD_COMPONENT(LevelTarikSave)
  public:
    bool Return = false;
    bool Once = false;

    void onTriggerEnter(Collider& other) override;
};

}  // namespace offroad
