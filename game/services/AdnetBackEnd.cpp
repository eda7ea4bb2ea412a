/*
 * Drives an ad SDK for four formats on behalf of a mediation front. The three full-screen formats
 * share one path: load empties the slot, asks the SDK and fills the slot when the answer arrives,
 * while a failure retries later through a pointer to the same load method. Showing attaches the
 * outcome handlers, and interstitial and rewarded ads report their end to the front before a
 * delayed reload. The banner has its own path, in which hiding discards the view and the next show
 * creates another.
 */
#include "game/services/AdnetBackEnd.h"

#include <fmt/format.h>

#include "engine/scene/Runtime.h"
#include "game/services/AdsManager.h"
#include "game/services/OrvaneMediation.h"

namespace offroad {

namespace {
// Serves both as the pause before a reload and as the delay before a loaded app-open ad is
// offered.
constexpr float kReloadSeconds = 2.0f;

// These texts have static lifetime, so load can capture them by reference in a callback that runs
// later.
const AdnetBackEnd::FormatText kInterstitial{
    AdNetworkSdk::Format::Interstitial, "Loading the interstitial ad.",
    "interstitial ad failed to load an ad with error : ", "Interstitial ad loaded with response : ",
    "Interstitial ad"};
const AdnetBackEnd::FormatText kRewarded{AdNetworkSdk::Format::Rewarded, "Loading the rewarded ad.",
                                         "Rewarded ad failed to load an ad with error : ",
                                         "Rewarded ad loaded with response : ", "Rewarded ad"};
const AdnetBackEnd::FormatText kAppOpen{AdNetworkSdk::Format::AppOpen, "Loading the app open ad.",
                                        "app open ad failed to load an ad with error : ",
                                        "App open ad loaded with response : ", "App open ad"};
}  // namespace

AdnetBackEnd::AdnetBackEnd(OrvaneMediation& front)
    : AdBackEnd(front), sdk_(front.runtime().service<AdNetworkSdk>()) {}

// The front goes with its host; the SDK may still hold events for these ads.
AdnetBackEnd::~AdnetBackEnd() {
    forget(interstitialAd);
    forget(rewardedAd);
    forget(appOpenAd);
    if (_bannerView) _bannerView->destroy();
}

// Leaves the slot empty, so a second call does nothing and the has and show methods see no ad
// until a new one loads.
void AdnetBackEnd::forget(Ad& ad) {
    if (!ad) return;
    ad->destroy();
    ad.reset();
}

void AdnetBackEnd::start() {
    // whileAlive drops the answer if this object is gone by then. The flag is set before the front
    // is told, so code run by initialized already sees it.
    sdk_.initialize(whileAlive([this](const std::string&) {
        front_.isAdnetInitialized = true;
        front_.initialized();
    }));
}

// Takes a member pointer so that one helper can restart any of the three loads.
void AdnetBackEnd::reloadLater(void (AdnetBackEnd::*reload)()) {
    front_.delayInvoke(kReloadSeconds, [this, reload] { (this->*reload)(); });
}

// The slot is a member and is captured by reference; whileAlive keeps the callback from writing to
// it after destruction.
void AdnetBackEnd::load(const std::string& unit, Ad& slot, const FormatText& text,
                        void (AdnetBackEnd::*reload)()) {
    // The old ad goes before the request, so during loading the format counts as not available.
    forget(slot);
    front_.logAds(text.loading);
    sdk_.load(text.format, unit,
              whileAlive([this, &slot, &text, reload](Ad ad, std::optional<std::string> error) {
                  // A missing ad is what marks failure; the error text is optional and falls back
                  // to "no ad". The retry has no limit: while loads keep failing, another request
                  // follows 2 s after each failure.
                  if (!ad) {
                      front_.logAdsError(text.failed + error.value_or("no ad"));
                      reloadLater(reload);
                      return;
                  }
                  front_.logAds(text.loaded + ad->responseInfo());
                  slot = ad;
                  attachLogEvents(*ad, text);
                  if (text.format == AdNetworkSdk::Format::AppOpen) {
                      AdsManager::isAppOpenInitiaed = true;
                      // The first app-open ad of a run is offered 2 s after it loaded, under the
                      // app-open rule.
                      front_.delayInvoke(kReloadSeconds, [this] { front_.showAppOpen(); });
                  }
              }));
}

// Attaches the handlers that merely log. Those that report how a show ended are attached at show
// time, because they differ by format.
void AdnetBackEnd::attachLogEvents(AdNetworkSdk::FullScreenAd& ad, const FormatText& text) {
    // Each handler gets its own copy of the name, used as a prefix: a value of 1200 in USD logs
    // "Rewarded ad paid 1200 USD."
    const std::string name = text.name;
    ad.onPaid = [this, name](long value, const std::string& currency) {
        front_.logAds(fmt::format("{} paid {} {}.", name, value, currency));
    };
    ad.onImpression = [this, name] { front_.logAds(name + " recorded an impression."); };
    ad.onClicked = [this, name] { front_.logAds(name + " was clicked."); };
    ad.onOpened = [this, name] { front_.logAds(name + " full screen content opened."); };
}

void AdnetBackEnd::loadInterstitial() {
    load(front_.units().interstitial, interstitialAd, kInterstitial,
         &AdnetBackEnd::loadInterstitial);
}

void AdnetBackEnd::loadRewarded() {
    load(front_.units().rewarded, rewardedAd, kRewarded, &AdnetBackEnd::loadRewarded);
}

void AdnetBackEnd::loadAppOpen() {
    load(front_.units().appOpen, appOpenAd, kAppOpen, &AdnetBackEnd::loadAppOpen);
}

// Holding an ad is not enough: the SDK must also say that it can be shown now.
bool AdnetBackEnd::hasInterstitial() const {
    return interstitialAd && interstitialAd->canShow();
}

bool AdnetBackEnd::hasRewarded() const {
    return rewardedAd && rewardedAd->canShow();
}

bool AdnetBackEnd::showInterstitial() {
    if (!hasInterstitial()) return false;
    front_.logAds("Showing interstitial ad.");
    // Both outcome handlers are in place before show, so an early event is not missed. Each
    // reports to the front first and then schedules the reload; the delay also keeps forget from
    // destroying the ad inside its own callback.
    interstitialAd->onClosed = [this] {
        front_.logAds("Interstitial ad full screen content closed.");
        front_.deliverInterstitial("success");
        reloadLater(&AdnetBackEnd::loadInterstitial);
    };
    interstitialAd->onFailedToOpen = [this](const std::string& error) {
        front_.logAdsError("Interstitial ad failed to open full screen content with error : " +
                           error);
        front_.deliverInterstitial("fail");
        reloadLater(&AdnetBackEnd::loadInterstitial);
    };
    interstitialAd->show();
    return true;
}

bool AdnetBackEnd::showRewarded() {
    if (!hasRewarded()) return false;
    rewardedAd->onClosed = [this] {
        front_.logAds("Rewarded ad full screen content closed.");
        // The result is decided at closing time from the flag that the reward callback passed to
        // show sets; closing without a reward reports "fail".
        front_.deliverRewarded(front_.collected ? "reward" : "fail");
        reloadLater(&AdnetBackEnd::loadRewarded);
    };
    rewardedAd->onFailedToOpen = [this](const std::string& error) {
        front_.logAdsError("Rewarded ad failed to open full screen content with error : " + error);
        front_.deliverRewarded("fail");
        reloadLater(&AdnetBackEnd::loadRewarded);
    };
    rewardedAd->show([this] { front_.collected = true; });
    return true;
}

void AdnetBackEnd::setUpBanner() {
    if (_bannerView) _bannerView->destroy();
    _bannerView = sdk_.createBanner(front_.units().banner,
                                    OrvaneMediation::bannerPosition == BannerPosition::TOP);
    // Attached before the front is asked to show the banner, so the events of its first load are
    // logged.
    attachBannerEvents();
    front_.logAds("Banner adnetOnly Created");
    front_.ShowBannerAd();
}

void AdnetBackEnd::attachBannerEvents() {
    // Captures this and is copied into each handler; a tag comes out in double brackets, as in
    // "[[Banner view loaded]]".
    auto line = [this](const char* tag) { front_.logAds(fmt::format("[[{}]]", tag)); };
    _bannerView->onLoaded = [line] { line("Banner view loaded"); };
    _bannerView->onOpened = [line] { line("Banner view Opening"); };
    _bannerView->onClosed = [line] { line("Banner view closed"); };
    _bannerView->onPaid = [line](long, const std::string&) { line("Banner view paid"); };
    _bannerView->onLoadFailed = [this](const std::string& error) {
        front_.logAdsError("Banner view failed to load an ad with error : " + error);
        front_.logAds("[[Banner view faild]] |  | " + error);
    };
}

bool AdnetBackEnd::showBanner() {
    front_.logAds("Loading banner ad.");
    // The reset empties the slot first, so setUpBanner does not call destroy on a view that is
    // already destroyed.
    if (!_bannerView || _bannerView->isDestroyed()) {
        // A hide destroys the view: set it up again, which shows it.
        _bannerView.reset();
        setUpBanner();
        return false;
    }
    _bannerView->load();
    return true;
}

void AdnetBackEnd::hideBanner() {
    front_.logAds("Destroying banner ad.");
    if (_bannerView) _bannerView->destroy();
    // An empty slot is what sends the next showBanner through setUpBanner.
    _bannerView.reset();
}

// Unlike the glue this replaces, `firstTimeAppopen` is set when an app-open ad is shown, not
// when the first one loads: a quickly loaded ad would otherwise make the start-up attempt skip
// it, and the player would see no app-open ad at all.
void AdnetBackEnd::attemptAppOpen() {
    if (appOpenAd && appOpenAd->canShow()) {
        front_.firstTimeAppopen = true;
        front_.logAds("Showing app open ad.");
        appOpenAd->onClosed = [this] { front_.logAds("App open ad full screen content closed."); };
        appOpenAd->onFailedToOpen = [this](const std::string& error) {
            front_.logAdsError("App open ad failed to open full screen content with error : " +
                               error);
            reloadLater(&AdnetBackEnd::loadAppOpen);
        };
        appOpenAd->show();
        return;
    }
    // Without a showable ad the attempt turns into a load; when that succeeds, load asks the front
    // to show an app-open ad 2 s later.
    front_.logAdsError("App open ad is not ready yet.");
    loadAppOpen();
}

void AdnetBackEnd::setUpAppOpen() {
    loadAppOpen();
    // Logged once the load has been requested; the ad itself may still be on its way.
    front_.logAds("App Open Initiated");
}

}  // namespace offroad
