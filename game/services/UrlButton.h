#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

// The settings panel's link button: reports a design event and opens `url` in the browser.
class UrlButton : public Component {
    OFFROAD_COMPONENT(UrlButton)
  public:
    std::string url;

    void OpenURL();
};

}  // namespace offroad
