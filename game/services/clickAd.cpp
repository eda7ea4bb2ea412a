/*
 * Listens to the button on the same object while enabled and passes each click to the ad manager,
 * with the real action as a callback.
 */
#include "game/services/clickAd.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Button.h"
#include "game/services/AdsManager.h"

namespace offroad {

OFFROAD_REGISTER(clickAd, Component) {
    t.field("clickedEvent", &clickAd::clickedEvent);
    t.handler("showAd", &clickAd::showAd);
}

void clickAd::onEnable() {
    if (Button* button = getComponent<Button>())
        listener_ = button->onClick.addListener([this] { showAd(); });
}

void clickAd::onDisable() {
    if (Button* button = getComponent<Button>()) button->onClick.removeListener(listener_);
}

void clickAd::showAd() {
    // The callback can run later, so it tests `self` before it touches a member.
    Ref<Component> self(this);
    Runtime* rt = &runtime();
    AdsManager::live().ShowInterstitialTimer([this, self, rt] {
        if (self) clickedEvent.invoke(*rt, "clickAd.clickedEvent");
    });
}

}  // namespace offroad
