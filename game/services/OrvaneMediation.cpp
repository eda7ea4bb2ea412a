/*
 * Passes the game's ad requests to one of two back-ends and turns their reports into callbacks.
 * The steps must run in order: PrepareUnits, StartBackEnd, then initialized, which sets up the
 * formats and raises the event. A full-screen show is parked in one slot per format, and the
 * back-end's report or a real-time timer answers it, whichever comes first. Banners work with
 * flags instead, because the request to show, the load and the readiness of the back-end can come
 * in different orders.
 */
#include "game/services/OrvaneMediation.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "engine/scene/Runtime.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "game/services/AdBackEnd.h"
#include "game/services/AdnetBackEnd.h"
#include "game/services/AdsManager.h"
#include "game/services/MediationBackEnd.h"
#include "game/services/OrvaneAnalytics.h"
#include "game/services/OrvaneManager.h"
#include "game/services/OrvaneSettings.h"

namespace offroad {

OrvaneMediation::Event OrvaneMediation::OnOrvaneInitialized;
BannerPosition OrvaneMediation::bannerPosition = BannerPosition::BOTTOM;
OrvaneMediation* OrvaneMediation::current_ = nullptr;

int OrvaneMediation::Event::subscribe(std::function<void()> handler) {
    // Identifiers count up from 1 and are not handed out again, so unsubscribing with an old one
    // removes nothing.
    handlers_.emplace_back(next_, std::move(handler));
    return next_++;
}

void OrvaneMediation::Event::unsubscribe(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

// Calls the handlers as listed at the start: one removed meanwhile still runs this time, and one
// added meanwhile waits for the next raise.
void OrvaneMediation::Event::raise() {
    const auto handlers = handlers_;  // a handler may unsubscribe
    for (const auto& [id, handler] : handlers)
        handler();
}

OrvaneMediation::OrvaneMediation(OrvaneManager& host) : host_(host) {
    current_ = this;
    AdsManager::front = this;
}

// The back-end goes first, while the front it refers to is still intact. Each class-wide pointer
// is cleared only if it still names this object, so a front made later keeps its place.
OrvaneMediation::~OrvaneMediation() {
    backEnd_.reset();
    if (AdsManager::front == this) AdsManager::front = nullptr;
    if (current_ == this) current_ = nullptr;
}

Runtime& OrvaneMediation::runtime() const {
    return host_.runtime();
}

void OrvaneMediation::delayInvoke(float seconds, std::function<void()> call) {
    host_.DelayInvoke(seconds, std::move(call));
}

void OrvaneMediation::logAds(const std::string& text) const {
    runtime().log().write(LogLevel::Info, "ads", text);
}

void OrvaneMediation::logAdsError(const std::string& text) const {
    runtime().log().write(LogLevel::Error, "ads", text);
}

void OrvaneMediation::designEvent(const std::string& id, const std::string& value) const {
    OrvaneAnalytics::NewDesignEvent(runtime(), id, value);
}

void OrvaneMediation::PrepareUnits() {
    const std::optional<OrvaneSettings> s = OrvaneSettings::load(runtime());
    if (!s) return;
    // Stays false when the settings do not load, which is what makes StartBackEnd give up.
    prepared_ = true;
    useMediation_ = s->useMediation;
    units_.sdkKey = s->mediationSdkKey;
    if (useMediation_) {
        units_.interstitial = s->androidInterstitialAdUnitId;
        units_.rewarded = s->androidRewardedAdUnitId;
        units_.banner = s->androidBannerAdUnitId;
        units_.appOpen = s->androidAppopenAdUnitId;
    } else {
        units_.interstitial = s->AdnetandroidInterstitialAdUnitId;
        units_.rewarded = s->AdnetandroidRewardedAdUnitId;
        units_.banner = s->AdnetandroidBannerAdUnitId;
        units_.appOpen = s->AdnetandroidAppopenAdUnitId;
    }
}

void OrvaneMediation::StartBackEnd() {
    logAds("internal static void Start()");
    // The settings are loaded a second time, so a file that has gone bad since PrepareUnits also
    // stops the start. The identifiers in use remain those copied earlier.
    if (!prepared_ || !OrvaneSettings::load(runtime())) {
        logAds("no usable publisher settings: the ad back-end is not started");
        return;
    }
    if (useMediation_)
        backEnd_ = std::make_unique<MediationBackEnd>(*this);
    else
        backEnd_ = std::make_unique<AdnetBackEnd>(*this);
    // backEnd_ is assigned before start() is called, so a back-end that reports initialized() from
    // inside start() finds the pointer InitializeAds needs.
    backEnd_->start();
    logAds("Initializing OrvaneAds");
}

void OrvaneMediation::initialized() {
    // Raised before the set-up, so that a banner shown or reported loaded during set-up passes the
    // test in ShowBannerAd. Subscribers are told last, when the formats are set up.
    ready_ = true;
    InitializeAds();
    OnOrvaneInitialized.raise();
}

void OrvaneMediation::InitializeAds() {
    backEnd_->setUpInterstitial();
    backEnd_->setUpRewarded();
    backEnd_->setUpBanner();
    backEnd_->setUpAppOpen();
}

bool OrvaneMediation::HasInterstitial() const {
    return backEnd_ && backEnd_->hasInterstitial();
}

bool OrvaneMediation::IsRewardedAdReady() const {
    return backEnd_ && backEnd_->hasRewarded();
}

void OrvaneMediation::LoadInterstitial() {
    if (backEnd_) backEnd_->loadInterstitial();
}

void OrvaneMediation::LoadRewardedAd() {
    if (backEnd_) backEnd_->loadRewarded();
}

void OrvaneMediation::loadAppOpen() {
    if (backEnd_) backEnd_->loadAppOpen();
}

void OrvaneMediation::showAppOpen() {
    ShowAdIfReady(units_.appOpen);
}

void OrvaneMediation::deliver(Pending& slot, const std::string& status, bool clear) {
    if (!slot) return;  // already answered: a late or second answer changes nothing
    // The request is copied and its slot emptied before the callback runs. A callback that starts
    // another show fills the slot anew, and clearing it afterwards would lose that request.
    Pending answered = slot;
    if (clear) slot = Pending{};
    answered.callback(status, answered.argString, answered.argInt);
}

void OrvaneMediation::deliverInterstitial(const std::string& status) {
    deliver(_interstitial, status, true);
}

// "succeeded" only says that the rewarded show has begun; the slot waits for the end.
void OrvaneMediation::deliverRewarded(const std::string& status) {
    deliver(_rewarded, status, status != "succeeded");
    // Reset after the callback has returned, so the callback can still read the flag as the show
    // left it.
    if (status != "succeeded") collected = false;
}

// A back-end that never reports the end of a show would hold the caller (a scene change)
// for ever; after the time-out the request is answered as failed.
void OrvaneMediation::watchForTimeout(bool rewarded, int id) {
    host_.afterRealSeconds(kShowTimeoutSeconds, [this, rewarded, id] {
        Pending& slot = rewarded ? _rewarded : _interstitial;
        // The identifier separates this request from a later one in the same slot. If request 7
        // has ended and request 8 is waiting, the timer of 7 finds 8 and leaves it alone.
        if (!slot || slot.id != id) return;
        logAdsError(fmt::format("the {} ad did not end within {} s: answered as failed",
                                rewarded ? "rewarded" : "interstitial", kShowTimeoutSeconds));
        rewarded ? deliverRewarded("fail") : deliverInterstitial("fail");
    });
}

void OrvaneMediation::ShowInterstitial(StatusCallback callback, std::string argString, int argInt) {
    const int id = nextRequest_++;
    // The slot is filled before the back-end is asked, so an answer given from inside
    // showInterstitial already finds its callback.
    _interstitial = Pending{std::move(callback), std::move(argString), argInt, id};
    try {
        if (backEnd_ && backEnd_->showInterstitial()) {
            watchForTimeout(false, id);
            return;
        }
    } catch (const std::exception& e) {
        // The caller gets its answer before the exception travels on, so a scene change waiting
        // for the callback is not left hanging.
        deliverInterstitial("fail");
        designEvent("Error", "UserQuitBeforeEndingAd");
        logAdsError(e.what());
        throw;
    }
    deliverInterstitial("fail");
}

void OrvaneMediation::ShowRewarded(StatusCallback callback, std::string argString, int argInt) {
    const int id = nextRequest_++;
    // Copied because the next statement moves argString into the slot, while the analytics
    // identifiers still need it: "Fuel" gives "RewardedFuel" on a start and "RewardedNoAdFuel"
    // when no ad is ready.
    const std::string argument = argString;
    _rewarded = Pending{std::move(callback), std::move(argString), argInt, id};
    try {
        if (backEnd_ && backEnd_->showRewarded()) {
            designEvent("Rewarded" + argument, "succeeded");
            // This leaves the slot filled for the end report. If the show already ended inside
            // showRewarded, the slot is empty, so nothing is delivered here and the timer later
            // finds nothing to fail.
            deliverRewarded("succeeded");
            watchForTimeout(true, id);
            return;
        }
    } catch (const std::exception& e) {
        deliverRewarded("fail");
        designEvent("RewardedError" + argument, "UserQuitBeforeEndingAd");
        logAdsError(e.what());
        throw;
    }
    deliverRewarded("fail");
    designEvent("RewardedNoAd" + argument, "NoAdReady");
}

void OrvaneMediation::ShowAd(bool isReward, std::function<void(AdState)> callback) {
    if (isReward) {
        ShowRewarded(
            [callback](const std::string& status, const std::string&, int) {
                // The starting status "succeeded" matches none of these branches, so the caller
                // hears only how the show ended. AdState::succeeded comes from "success", which is
                // a different status.
                if (status == "reward")
                    callback(AdState::rewarded);
                else if (status == "success")
                    callback(AdState::succeeded);
                else if (status == "fail")
                    callback(AdState::failed);
            },
            "", 0);
        return;
    }
    ShowInterstitial(
        [callback](const std::string& status, const std::string&, int) {
            callback(status == "success" ? AdState::succeeded : AdState::failed);
        },
        "", 0);
}

// The identifier passed in is not used; the back-end attempts its own app-open ad.
void OrvaneMediation::ShowAdIfReady(const std::string&) {
    if (!backEnd_) return;
    const float now = runtime().clock().unscaledTime();
    // The waiting time counts only while firstTimeAppopen is set. With the timer at 100, a call at
    // 80 is refused if the flag is set and goes ahead if it is not. Unscaled time keeps a slowed
    // or paused game from stretching the wait.
    if (now < AdsManager::timer && firstTimeAppopen) {
        logAds(fmt::format("{}// {}", now, AdsManager::timer));
        return;
    }
    // The next waiting time starts with the attempt itself, whatever comes of it.
    AdsManager::timer = now + AdsManager::MaxTime;
    backEnd_->attemptAppOpen();
}

void OrvaneMediation::_OnApplicationPause(bool pauseStatus) {
    // Only the return from a pause offers an app-open ad; going into the background does nothing.
    if (!pauseStatus) ShowAdIfReady(units_.appOpen);
}

void OrvaneMediation::BannerIsLoaded(const std::string&) {
    _isBannerLoaded = true;
    // Carries out a show that was asked for before the banner had loaded.
    if (_showBannerAsked) ShowBannerAd();
}

// Until the back-end is ready a show is only remembered: the banner set-up shows it then.
void OrvaneMediation::ShowBannerAd() {
    if (!ready_) {
        _showBannerAsked = true;
        return;
    }
    // On the mediation back-end a repeated show is ignored, and one that comes before the load is
    // remembered for BannerIsLoaded. The other back-end skips both tests and is asked at once.
    if (useMediation_) {
        if (_isBannerShowing) return;
        _showBannerAsked = true;
        if (!_isBannerLoaded) return;
    }
    logAds("Showiiing Banner");
    _isBannerShowing = true;
    // A show the back-end turns down is not reported to analytics.
    if (!backEnd_->showBanner()) return;
    OrvaneAnalytics::NewAdEvent(runtime(), AnalyticsSdk::AdAction::Show,
                                AnalyticsSdk::AdType::Banner);
}

void OrvaneMediation::HideBannerAd() {
    // There is nothing to hide before the back-end is ready, but a remembered show must be
    // dropped, or the banner would appear once it has loaded.
    if (!ready_) _showBannerAsked = false;
    if (!_isBannerLoaded || !ready_) return;
    backEnd_->hideBanner();
    _isBannerShowing = false;
    _showBannerAsked = false;
}

void OrvaneMediation::consentAnswered(bool agreed) {
    if (backEnd_) backEnd_->consentAnswered(agreed);
}

}  // namespace offroad
