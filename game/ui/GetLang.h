#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "game/ui/Lang.h"

namespace offroad {

// The info text channel's front on "InfoText": "LangThis" with a key looks the key up in the
// device's language and has the object's typeWriter type the text.
class GetLang : public Component {
    OFFROAD_COMPONENT(GetLang)
  public:
    std::unique_ptr<Lang> LMan;  // the table built for the last message
    std::string currentLang;

    void LangThis(std::string key);
};

}  // namespace offroad
