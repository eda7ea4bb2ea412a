#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

// A check that the localisation file is in place: when enabled, it names its own object after
// the text of "app_name".
class TestGUI : public Component {
    OFFROAD_COMPONENT(TestGUI)
  public:
    std::string language = "English";

    void onEnable() override;
};

}  // namespace offroad
