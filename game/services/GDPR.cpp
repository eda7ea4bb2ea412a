#include "game/services/GDPR.h"

#include "engine/platform/PreferencesStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Text.h"
#include "game/services/OrvaneMediation.h"

namespace offroad {

OFFROAD_REGISTER(GDPR, Component) {
    OFFROAD_FIELD(mainPanel);
    OFFROAD_FIELD(yesPanel);
    OFFROAD_FIELD(noPanel);
    OFFROAD_FIELD(mainText);
    OFFROAD_FIELD(mainString);
    OFFROAD_FIELD(privacyPolicyUrl);
    t.handler("onYesClick", &GDPR::onYesClick);
    t.handler("onNoClick", &GDPR::onNoClick);
    t.handler("onPLClick", &GDPR::onPLClick);
    t.handler("onCloseClick", &GDPR::onCloseClick);
}

namespace {
constexpr const char* kTitle = "Off-Road Demo";
constexpr const char* kDefaultText =
    "\n\nThis game personalises the advertising it shows through its advertising network. The "
    "network and its partners may collect and process personal data such as device "
    "identifiers, approximate location and interest data in order to choose ads that suit you. "
    "You can read how your data is handled in the network's privacy policy. By agreeing you "
    "confirm that you are over the age of 16 and that you would like to see personalised "
    "ads in this game.";
}  // namespace

GDPR::GDPR() : mainString(kDefaultText) {}

void GDPR::start() {
    mainText->text = kTitle + mainString;
}

// Either answer counts as answered: the page is not shown again. The player may change their
// mind on the panel of the answer given, so the last press decides the recorded answer and its
// panel is the one shown.
void GDPR::answer(bool agreed) {
    PreferencesStore& prefs = runtime().prefs();
    prefs.setInt("result_gdpr", 1);
    prefs.setInt("result_gdpr_sdk", agreed ? 1 : 0);
    // The ad back-end started before this page; the mediation SDK learns the answer now.
    if (OrvaneMediation* front = OrvaneMediation::current()) front->consentAnswered(agreed);
    mainPanel->setActive(false);
    yesPanel->setActive(agreed);
    noPanel->setActive(!agreed);
}

void GDPR::onYesClick() {
    answer(true);
}

void GDPR::onNoClick() {
    answer(false);
}

void GDPR::onPLClick() {
    runtime().service<UrlOpener>().open(privacyPolicyUrl);
}

void GDPR::onCloseClick() {
    runtime().scenes().loadScene("Menu");
}

}  // namespace offroad
