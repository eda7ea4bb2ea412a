#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/RawImage.h"

namespace offroad {

// The message panel on "InfoText": fades in while a message is fresh, holds while `counter`
// runs and fades out, clearing the text. "Writeit" starts typing a new message.
class typeWriter : public Component {
    OFFROAD_COMPONENT(typeWriter)
  public:
    std::string str;
    bool Show = false;
    Ref<RawImage> parentm;  // the panel's background
    Ref<RawImage> avatar;   // the picture beside the text; its alpha leads the fade
    float counter = 0;      // seconds left before the panel fades out

    void Writeit(std::string text);
    void update() override;

  private:
    void fadeTowards(float alpha, float factor);

    bool checker = false;
};

}  // namespace offroad
