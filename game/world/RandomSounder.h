#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

// An ambient sound: plays one of its clips, picked at random, once when it is created.
class RandomSounder : public Component {
    OFFROAD_COMPONENT(RandomSounder)
  public:
    std::vector<std::string> myClips;

    void awake() override;
};

}  // namespace offroad
