#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

// On a vehicle: a standing tree (a root object whose name holds "tree15", not yet tagged
// "Terrain") that it meets faster than 1 ÷ 3.2 m/s falls: it gets a 200 kg body with drag 0.5 and
// angular drag 2, is tagged "Terrain" so it falls only once, and is removed 8 s later; a crash
// clip plays on the vehicle.
class AgacKiran : public Component {
    OFFROAD_COMPONENT(AgacKiran)
  public:
    static constexpr float kSpeedFactor = 3.2f;  // the speed × this must pass 1

    std::vector<std::string> Crash;

    void onCollisionEnter(const Collision& collision) override;
};

}  // namespace offroad
