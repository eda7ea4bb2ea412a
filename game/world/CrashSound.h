#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

// Impact sounds, fully positional: a rock clip when the root of what it hits has "Rock" in its
// name, and also a wood clip when it has "tree".
class CrashSound : public Component {
    OFFROAD_COMPONENT(CrashSound)
  public:
    std::vector<std::string> Rocks;
    std::vector<std::string> Woods;

    void awake() override;
    void onCollisionEnter(const Collision& collision) override;

  private:
    void playOneOf(const std::vector<std::string>& clips);
};

}  // namespace offroad
