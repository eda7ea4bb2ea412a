#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// On a tree: anything with a body that hits it sets its leaf groups (its children) shivering
// ("Get") and frees them and the tree from the static batch.
class Agaclar : public Component {
    OFFROAD_COMPONENT(Agaclar)
  public:
    void onCollisionEnter(const Collision& collision) override;
};

}  // namespace offroad
