/*
 * Counts toggles to unlock a play button and runs a callback on validation. One panel holds
 * `_instance` across scene loads.
 */
#include "game/services/GPDRpanelManager.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Button.h"

namespace offroad {

OFFROAD_REGISTER(GPDRpanelManager, Component) {
    OFFROAD_FIELD(PlayButton);
    OFFROAD_FIELD(activeButton);
    t.handler("CheckToggle", &GPDRpanelManager::CheckToggle);
    t.handler("ValidateGDPR", &GPDRpanelManager::ValidateGDPR);
}

namespace {
constexpr int kTogglesNeeded = 3;
}

GPDRpanelManager* GPDRpanelManager::_instance = nullptr;

void GPDRpanelManager::awake() {
    // A second panel destroys itself, and `onDestroy` leaves the first one's `_instance` alone.
    if (_instance) {
        runtime().destroy(gameObject());
        return;
    }
    _instance = this;
    runtime().dontDestroyOnLoad(gameObject());
}

void GPDRpanelManager::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void GPDRpanelManager::CheckToggle(bool value) {
    // The count moves by one per change: 2 to 3 unlocks the button, 3 to 2 locks it again.
    activeButton += value ? 1 : -1;
    PlayButton->interactable = activeButton == kTogglesNeeded;
}

void GPDRpanelManager::ValidateGDPR() {
    if (ValidateCallback) ValidateCallback();
    gameObject().setActive(false);
}

}  // namespace offroad
