/*
 * Applies the scene's banner choice once on start. `AdsManager::live()` has no fallback, so the
 * manager must exist before `start` runs.
 */
#include "game/services/BannerActive.h"

#include "engine/scene/TypeRegistration.h"
#include "game/services/AdsManager.h"

namespace offroad {

OFFROAD_REGISTER(BannerActive, Component) {
    t.field("showBanner", &BannerActive::showBanner);
}

void BannerActive::start() {
    show(showBanner);
}

void BannerActive::show(bool ac) {
    AdsManager& ads = AdsManager::live();
    ac ? ads.ShowBanner() : ads.HideBanner();
}

}  // namespace offroad
