#pragma once

#include <optional>
#include <string>

#include "engine/scene/Component.h"

namespace offroad {

class Text;

// Clickable links in a rich text: <link="www.example.com">words</link>. A click on the words of a
// link opens its address in the browser, always over https (a plain http address is upgraded);
// a click elsewhere does nothing. The text is laid out on one line of equal-width characters,
// half the font size each, from the left edge of its rectangle.
class LinkTMP : public Component {
    OFFROAD_COMPONENT(LinkTMP)
  public:
    Ref<Text> textMessage;

    // The pointer at `local` (canvas units from the text's left edge; y is not used).
    void OnPointerClick(Vec3 local);
    // The link identifier on the visible character at `index`, if any.
    std::optional<std::string> linkAt(int index) const;
    // The address a link identifier opens.
    static std::string secureAddress(const std::string& identifier);
};

}  // namespace offroad
