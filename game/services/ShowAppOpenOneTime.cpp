/*
 * Polls the ad manager's static flag on each update and passes it one app-state change.
 */
#include "game/services/ShowAppOpenOneTime.h"

#include "engine/scene/TypeRegistration.h"
#include "game/services/AdsManager.h"

namespace offroad {

OFFROAD_REGISTER(ShowAppOpenOneTime, Component) {}

bool ShowAppOpenOneTime::isShowed = false;

void ShowAppOpenOneTime::update() {
    if (isShowed || !AdsManager::isAppOpenInitiaed) return;
    // Set before the call, so no later frame repeats it.
    isShowed = true;
    AdsManager::live().OnAppStateChanged();
}

}  // namespace offroad
