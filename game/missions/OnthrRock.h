#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A rolling rock that sets off the dressing of whatever "Patlat" object it strikes (that
// object's first child: dust, debris, a broken fence).
class OnthrRock : public Component {
    OFFROAD_COMPONENT(OnthrRock)
  public:
    void onCollisionEnter(const Collision& collision) override;
};

}  // namespace offroad
