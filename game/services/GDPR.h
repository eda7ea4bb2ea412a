#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

class Text;

// The first-run consent page: asks once whether the player agrees to personalised advertising,
// keeps the answer and goes on to the menu. The start-up scene shows it until it is answered.
class GDPR : public Component {
    OFFROAD_COMPONENT(GDPR)
  public:
    Ref<GameObject> mainPanel;
    Ref<GameObject> yesPanel;
    Ref<GameObject> noPanel;
    Ref<Text> mainText;
    std::string mainString;
    // The advertising network's privacy policy.
    std::string privacyPolicyUrl;

    GDPR();

    void onYesClick();
    void onNoClick();
    void onPLClick();
    void onCloseClick();

    void start() override;

  private:
    void answer(bool agreed);
};

}  // namespace offroad
