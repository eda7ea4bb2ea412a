/*
 * Drives the mediation SDK for the front and turns its events back into results. `start` passes on
 * consent and key and initialises; the SDK's ready event then calls `front_.initialized()`. The
 * set-up methods install event handlers before requesting ads, and the show methods only ask for a
 * display. How a full-screen ad ended comes later through `displayFailed` or `hidden`, which hand
 * interstitial and rewarded results to the front as strings. Unit ids are read from the front at
 * each call.
 */
#include "game/services/MediationBackEnd.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "game/services/AdsManager.h"
#include "game/services/OrvaneAnalytics.h"
#include "game/services/OrvaneMediation.h"

namespace offroad {

namespace {
using Format = MediationSdk::Format;
using Action = AnalyticsSdk::AdAction;
using Type = AnalyticsSdk::AdType;
}  // namespace

MediationBackEnd::MediationBackEnd(OrvaneMediation& front)
    : AdBackEnd(front), sdk_(front.runtime().service<MediationSdk>()) {}

// The SDK outlives the front; its events must not reach a front that has gone.
MediationBackEnd::~MediationBackEnd() {
    // The handlers installed by this class capture `this`, so each event set is replaced by an
    // empty one. The ready callback sits outside those sets and is cleared on its own.
    sdk_.onSdkInitialized = nullptr;
    for (MediationSdk::Events* e :
         {&sdk_.interstitialEvents, &sdk_.rewardedEvents, &sdk_.appOpenEvents, &sdk_.bannerEvents})
        *e = MediationSdk::Events{};
}

// Counts of 1, 3 and 6 give 2, 8 and 64 seconds. The clamp also lifts a negative count to 0, so
// the wait is never under one second.
double MediationBackEnd::retryDelay(int failures) {
    // 2^6 is the cap; past it the exponent stops growing, so no count can overflow the delay.
    return std::min(std::ldexp(1.0, std::clamp(failures, 0, 6)), OrvaneMediation::kMaxRetrySeconds);
}

// The consent flag follows the answer the player gave on the first-run consent page; a player
// who has not answered has not consented.
void MediationBackEnd::start() {
    const PreferencesStore& prefs = front_.runtime().prefs();
    sdk_.setHasUserConsent(prefs.hasKey("result_gdpr_sdk") && prefs.getInt("result_gdpr_sdk") == 1);
    // Consent, callback and key are all in place before `initialize`, so the SDK starts with the
    // right flag and its ready event finds a listener even if it comes during that call.
    sdk_.onSdkInitialized = [this] { front_.initialized(); };
    sdk_.setSdkKey(front_.units().sdkKey);
    sdk_.initialize();
}

// Updates the flag in the running SDK; `start` reads the stored answer only once, so a later
// answer has to come through here.
void MediationBackEnd::consentAnswered(bool agreed) {
    sdk_.setHasUserConsent(agreed);
}

// Either pointer may be null, and its part is then left out: a load failure has no ad info, so its
// line is the tag followed by the error code and message.
void MediationBackEnd::logEvent(const std::string& tag, const MediationSdk::AdInfo* info,
                                const MediationSdk::ErrorInfo* error) const {
    std::string line = "[[" + tag + "]]";
    if (info) line += fmt::format(" | {} {}", info->network, info->format);
    if (error) line += fmt::format(" | {} {}", error->code, error->message);
    front_.logAds(line);
}

// `attempts` is the caller's own counter, taken by reference and raised before the delay is worked
// out, so the first failure waits 2 seconds and the second 4. The delayed call uses `this`, so the
// back-end must still be there when it runs.
void MediationBackEnd::retryLater(int& attempts, void (MediationBackEnd::*load)()) {
    ++attempts;
    front_.delayInvoke(static_cast<float>(retryDelay(attempts)), [this, load] { (this->*load)(); });
}

// Handlers go in before the first load so that its result cannot be missed. From then on the
// format keeps itself supplied: failed loads are retried after a wait, and a closed or
// undisplayable ad is replaced at once.
void MediationBackEnd::setUpInterstitial() {
    MediationSdk::Events& e = sdk_.interstitialEvents;
    e.loaded = [this](const std::string&, const MediationSdk::AdInfo& info) {
        logEvent("Intertitial OnInterstitialLoadedEvent", &info, nullptr);
        // A successful load ends the run of failures, so the next failure waits 2 seconds again.
        _interstitialRetryAttempt = 0;
    };
    e.loadFailed = [this](const std::string&, const MediationSdk::ErrorInfo& error) {
        logEvent("Intertitial OnInterstitialLoadFailedEvent", nullptr, &error);
        retryLater(_interstitialRetryAttempt, &MediationBackEnd::loadInterstitial);
        OrvaneAnalytics::NewAdEvent(front_.runtime(), Action::FailedShow, Type::Interstitial);
        front_.deliverInterstitial("fail");
    };
    e.displayed = [this](const std::string&, const MediationSdk::AdInfo& info) {
        logEvent("Intertitial OnInterstitialDisplayedEvent", &info, nullptr);
        OrvaneAnalytics::NewAdEvent(front_.runtime(), Action::Show, Type::Interstitial);
    };
    e.displayFailed = [this](const std::string&, const MediationSdk::ErrorInfo& error,
                             const MediationSdk::AdInfo& info) {
        logEvent("Intertitial OnInterstitialAdFailedToDisplayEvent", &info, &error);
        // The ad could not be displayed, which is not a load failure: the next load goes out
        // without a wait and the retry counter stays as it was.
        loadInterstitial();
        OrvaneAnalytics::NewAdEvent(front_.runtime(), Action::FailedShow, Type::Interstitial);
        front_.deliverInterstitial("fail");
    };
    e.hidden = [this](const std::string&, const MediationSdk::AdInfo& info) {
        logEvent("Intertitial OnInterstitialHiddenEvent", &info, nullptr);
        front_.deliverInterstitial("success");
        loadInterstitial();
        OrvaneAnalytics::NewDesignEvent(front_.runtime(), "Interstitial", "Dismissed");
    };
    loadInterstitial();
}

// Works like the interstitial set-up, with one difference: closing the ad does not by itself mean
// success, so the result depends on whether the reward event came first.
void MediationBackEnd::setUpRewarded() {
    MediationSdk::Events& e = sdk_.rewardedEvents;
    e.loaded = [this](const std::string&, const MediationSdk::AdInfo& info) {
        logEvent("Reward OnRewardedAdLoadedEvent", &info, nullptr);
        _rewardedRetryAttempt = 0;
        OrvaneAnalytics::NewAdEvent(front_.runtime(), Action::Loaded, Type::RewardedVideo);
    };
    e.loadFailed = [this](const std::string&, const MediationSdk::ErrorInfo& error) {
        logEvent("Reward OnRewardedAdLoadFailedEvent", nullptr, &error);
        retryLater(_rewardedRetryAttempt, &MediationBackEnd::loadRewarded);
        OrvaneAnalytics::NewAdEvent(front_.runtime(), Action::FailedShow, Type::RewardedVideo);
        front_.deliverRewarded("fail");
    };
    e.displayFailed = [this](const std::string&, const MediationSdk::ErrorInfo& error,
                             const MediationSdk::AdInfo& info) {
        logEvent("Reward OnRewardedAdFailedToDisplayEvent", &info, &error);
        loadRewarded();
        OrvaneAnalytics::NewAdEvent(front_.runtime(), Action::FailedShow, Type::RewardedVideo);
        front_.deliverRewarded("fail");
    };
    e.displayed = [this](const std::string&, const MediationSdk::AdInfo& info) {
        logEvent("Reward OnRewardedAdDisplayedEvent", &info, nullptr);
        OrvaneAnalytics::NewAdEvent(front_.runtime(), Action::Show, Type::RewardedVideo);
    };
    e.clicked = [this](const std::string&, const MediationSdk::AdInfo& info) {
        logEvent("Reward OnRewardedAdClickedEvent", &info, nullptr);
        OrvaneAnalytics::NewAdEvent(front_.runtime(), Action::Clicked, Type::RewardedVideo);
    };
    e.rewardReceived = [this](const std::string&, const MediationSdk::AdInfo& info) {
        logEvent("Reward OnRewardedAdReceivedRewardEvent", &info, nullptr);
        OrvaneAnalytics::NewAdEvent(front_.runtime(), Action::RewardReceived, Type::RewardedVideo);
        // Only noted here. The result is delivered when the ad closes, so the caller is not told
        // of the reward while the ad is still on screen.
        front_.collected = true;
    };
    e.hidden = [this](const std::string&, const MediationSdk::AdInfo& info) {
        logEvent("Reward OnRewardedAdDismissedEvent", &info, nullptr);
        loadRewarded();
        // An ad closed early has raised no reward event, so `collected` is not set by this showing
        // and "fail" is delivered.
        front_.deliverRewarded(front_.collected ? "reward" : "fail");
    };
    loadRewarded();
}

void MediationBackEnd::setUpBanner() {
    MediationSdk::Events& e = sdk_.bannerEvents;
    e.loaded = [this](const std::string& unit, const MediationSdk::AdInfo& info) {
        logEvent("Banner Ad Loaded Event", &info, nullptr);
        front_.BannerIsLoaded(unit);
    };
    // A failed banner load is logged and nothing more: no retry is scheduled here and the front
    // gets no result, unlike the full-screen formats.
    e.loadFailed = [this](const std::string&, const MediationSdk::ErrorInfo& error) {
        logEvent("Banner Ad Load Failed Event", nullptr, &error);
    };
    e.clicked = [this](const std::string&, const MediationSdk::AdInfo& info) {
        logEvent("Banner Ad Clicked Event", &info, nullptr);
    };
    e.revenuePaid = [this](const std::string&, const MediationSdk::AdInfo& info) {
        logEvent("Banner Ad Revenue Paid Event", &info, nullptr);
    };
    // The handlers above must be set before the banner is created, or an early load event would
    // not reach `BannerIsLoaded`. The position is read once, at this call.
    sdk_.createBanner(front_.units().banner,
                      OrvaneMediation::bannerPosition == BannerPosition::TOP);
    sdk_.setBannerBackgroundTransparent(front_.units().banner);
    front_.logAds("Banner Created");
}

void MediationBackEnd::setUpAppOpen() {
    // Only closing is handled for app-open ads; it requests the next one so that a later attempt
    // can find an ad loaded.
    sdk_.appOpenEvents.hidden = [this](const std::string&, const MediationSdk::AdInfo& info) {
        logEvent("AppOpen OnAppOpenDismissedEvent", &info, nullptr);
        sdk_.load(Format::AppOpen, front_.units().appOpen);
    };
    front_.ShowAdIfReady(front_.units().appOpen);
    front_.logAds("App Open Initiated");
}

void MediationBackEnd::loadInterstitial() {
    sdk_.load(Format::Interstitial, front_.units().interstitial);
}

void MediationBackEnd::loadRewarded() {
    sdk_.load(Format::Rewarded, front_.units().rewarded);
}

void MediationBackEnd::loadAppOpen() {
    sdk_.load(Format::AppOpen, front_.units().appOpen);
}

bool MediationBackEnd::hasInterstitial() const {
    return sdk_.isReady(Format::Interstitial, front_.units().interstitial);
}

bool MediationBackEnd::hasRewarded() const {
    return sdk_.isReady(Format::Rewarded, front_.units().rewarded);
}

// False means nothing was ready and the SDK was not asked, so no event will follow. True means
// only that the display was requested; it can still fail through `displayFailed`.
bool MediationBackEnd::showInterstitial() {
    if (!hasInterstitial()) return false;
    sdk_.show(Format::Interstitial, front_.units().interstitial);
    return true;
}

bool MediationBackEnd::showRewarded() {
    if (!hasRewarded()) return false;
    sdk_.show(Format::Rewarded, front_.units().rewarded);
    return true;
}

// No readiness check, unlike the full-screen formats: the result is true whether or not the banner
// has loaded.
bool MediationBackEnd::showBanner() {
    sdk_.showBanner(front_.units().banner);
    return true;
}

void MediationBackEnd::hideBanner() {
    sdk_.hideBanner(front_.units().banner);
}

void MediationBackEnd::attemptAppOpen() {
    const std::string& unit = front_.units().appOpen;
    if (sdk_.isReady(Format::AppOpen, unit)) {
        front_.firstTimeAppopen = true;
    } else {
        front_.logAds("Load App Open");
        AdsManager::isAppOpenInitiaed = true;
        sdk_.load(Format::AppOpen, unit);
    }
    front_.logAds("Show App Open");
    sdk_.show(Format::AppOpen, unit);
}

}  // namespace offroad
