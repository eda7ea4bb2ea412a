#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

// Types one message into the object's UI text, a letter every 0.05 s, keeping the panel's
// typeWriter shown while it types. typeWriter adds one per message.
class typeText : public Component {
    OFFROAD_COMPONENT(typeText)
  public:
    std::string str;  // the part of the message typed so far

    void Writeits(std::string text);

  private:
    Routine typeOut(std::string message);
};

}  // namespace offroad
