#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// On a tree: anything with a body that hits it sets its leaf groups (the children that carry
// Yapraklar) shivering ("Get") and frees the tree and all its children from the static batch.
class Agaclar : public Component {
    OFFROAD_COMPONENT(Agaclar)
  public:
    void onCollisionEnter(const Collision& collision) override;
};

}  // namespace offroad
