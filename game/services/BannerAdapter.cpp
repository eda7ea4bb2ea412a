/*
 * Records the panel's size once, then has the ads manager lay the panel out from that record at
 * intervals. Because each pass starts from `orgSize` and not the current size, the banner's height
 * is never subtracted twice.
 */
#include "game/services/BannerAdapter.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AdsManager.h"

namespace offroad {

OFFROAD_REGISTER(BannerAdapter, Component) {
    t.field("targetAddapting", &BannerAdapter::targetAddapting);
}

namespace {
constexpr float kLayoutPeriod = 0.5f;
}  // namespace

// Follows `AdsManager::Instance`, so the cached pointer turns null when the manager is destroyed.
AdsManager* BannerAdapter::adsManager() {
    if (!_adsManager || _adsManager != AdsManager::Instance) _adsManager = AdsManager::Instance;
    return _adsManager;
}

void BannerAdapter::awake() {
    orgSize = targetAddapting->sizeDelta;
    if (AdsManager* ads = adsManager()) ads->setPanelBanner(orgSize, *targetAddapting);
}

void BannerAdapter::update() {
    AdsManager* ads = adsManager();
    if (!ads) return;
    timeProc += runtime().clock().deltaTime();
    if (timeProc < kLayoutPeriod) return;
    timeProc = 0.0f;
    ads->setPanelBanner(orgSize, *targetAddapting);
}

}  // namespace offroad
