/*
 * Keeps one manager alive across scenes and paces the ads that callers request through it. An
 * interstitial goes through showInterstitial, which raises a static busy flag and an overlay,
 * waits in real time and then asks the front; the answer lowers both and runs the caller's
 * completion. An interstitial request that cannot show an ad completes at once, so the caller
 * carries on either way. The front's ready event leads to Init, which schedules the first banner
 * and app-open attempt. The pacing state is static, so onDestroy resets it with the live manager.
 */
#include "game/services/AdsManager.h"

#include <fmt/format.h>

#include <memory>

#include "engine/core/EngineError.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/RectTransform.h"
#include "game/services/ShowAppOpenOneTime.h"

namespace offroad {

OFFROAD_REGISTER(AdsManager, Component) {
    OFFROAD_FIELD(waiting);
    OFFROAD_FIELD(bannerShow);
}

namespace {
// Unscaled run time, in seconds, before which the paced interstitial is skipped.
constexpr float kFirstInterstitialAt = 17.5f;
// The overlay stays this long (real time) before the ad is asked for.
constexpr double kOverlaySeconds = 3.0;
// After the back-end is ready: the first app-open attempt, and the banner (game time).
constexpr double kFirstAppOpenSeconds = 2.0;
constexpr double kFirstBannerSeconds = 1.0;

const char* yesNo(bool value) {
    return value ? "True" : "False";
}

void logAdsTo(Log& log, const std::string& text) {
    log.write(LogLevel::Info, "ads", text);
}

// The callers rely on exactly one completion per request; a back-end that answers twice must not
// load a scene twice, so anything after the first answer is dropped.
std::function<void(AdState)> firstAnswerOnly(std::function<void(AdState)> answer, Log& log) {
    // Shared, because copies of a std::function must agree on whether the answer has been given.
    auto answered = std::make_shared<bool>(false);
    return [answer = std::move(answer), answered, &log](AdState state) {
        if (*answered) {
            log.write(LogLevel::Warning, "ads", "the ad back-end answered twice; ignored");
            return;
        }
        *answered = true;
        // The flag is already set here, so a second answer arriving from inside this call is
        // dropped as well.
        answer(state);
    };
}
}  // namespace

AdsManager* AdsManager::Instance = nullptr;
float AdsManager::timer = kFirstInterstitialAt;
bool AdsManager::isAppOpenInitiaed = false;
bool AdsManager::waiteThread = false;
MediationFront* AdsManager::front = nullptr;
OrvaneMediation::Event AdsManager::onAdnetInitialized;
std::function<void()> AdsManager::onUserEarnedReward;
std::function<void()> AdsManager::onRewardedAdClosed;

// Throws instead of returning null, so callers can use the reference without a check.
AdsManager& AdsManager::live() {
    if (!Instance) throw EngineError("no AdsManager in this run: the first scene must carry one");
    return *Instance;
}

void AdsManager::awake() {
    // The first manager wins. The duplicate never becomes Instance, so its onDestroy returns early
    // and leaves the live manager's subscription and pacing alone.
    if (Instance) {
        logAds("a second AdsManager (" + gameObject().path() + ") is destroyed");
        runtime().destroy(gameObject());
        return;
    }
    Instance = this;
    // Static, and read when the back-end creates its banner view, so it is set before the front
    // reports ready.
    OrvaneMediation::bannerPosition = BannerPosition::BOTTOM;
    // Subscribed before the front can report ready: a later subscriber would miss the report.
    initSubscription_ = OrvaneMediation::OnOrvaneInitialized.subscribe([this] { Init(); });
    runtime().dontDestroyOnLoad(gameObject());
}

// The live manager goes only when its run ends, and the pacing record belongs to that run.
void AdsManager::onDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    OrvaneMediation::OnOrvaneInitialized.unsubscribe(initSubscription_);
    resetPacingRecord();
}

// Statics outlive the manager object; without this a later run in the same process would start
// with the old timer and busy flag.
void AdsManager::resetPacingRecord() {
    timer = kFirstInterstitialAt;
    isAppOpenInitiaed = false;
    waiteThread = false;
    ShowAppOpenOneTime::isShowed = false;
}

// The action runs whether or not an ad is shown. At 12 s, with the timer still at 17.5, it runs at
// once and no ad is requested.
void AdsManager::ShowInterstitialTimer(std::function<void()> action) {
    const float now = runtime().clock().unscaledTime();
    if (now < timer) {
        logAds(fmt::format("{}// {}", now, timer));
        if (action) action();
        return;
    }
    if (!HasInterstitial()) {
        if (action) action();
        return;
    }
    // The pause is counted from the end of the ad, and a show that failed counts as shown.
    Runtime* rt = &runtime();
    // Captures the runtime, not the manager. The new timer is set before the action runs, so a
    // paced request made inside the action already meets the new pause.
    showInterstitial([rt, action = std::move(action)] {
        timer = rt->clock().unscaledTime() + MaxTime;
        if (action) action();
    });
}

void AdsManager::ShowReward(std::function<void(bool)> CompleteMethod) {
    // An empty completion is replaced here, so the paths below can call it without a check.
    if (!CompleteMethod) CompleteMethod = [](bool) {};
    if (!HasRewardedVideo()) {
        CompleteMethod(false);
        return;
    }
    Log& log = runtime().log();
    front->ShowAd(true, firstAnswerOnly(
                            [&log, CompleteMethod](AdState state) {
                                logAdsTo(log,
                                         "rewarded ad ended: " + std::string(adStateName(state)));
                                // Reports true for every state except failed, while ShowRewardedAd
                                // looks for rewarded specifically.
                                CompleteMethod(state != AdState::failed);
                            },
                            log));
}

// The busy flag makes this false from the moment an interstitial is requested until its answer, so
// overlapping requests complete without a second ad.
bool AdsManager::HasInterstitial() {
    const bool ready = !waiteThread && front && front->HasInterstitial();
    logAds(fmt::format("wait thread : {}", yesNo(waiteThread)));
    logAds(fmt::format("HAS INTERSTITIAL : {}", yesNo(ready)));
    return ready;
}

bool AdsManager::HasRewardedVideo() {
    const bool ready = front && front->IsRewardedAdReady();
    logAds(fmt::format("HAS REWARD : {}", yesNo(ready)));
    return ready;
}

// Expects a callable onClosed, since the end handler calls it unchecked; both callers pass one.
void AdsManager::showInterstitial(std::function<void()> onClosed) {
    waiteThread = true;
    if (GameObject* overlay = waiting.get()) overlay->setActive(true);
    startRoutine(askFrontAfterOverlay(std::move(onClosed)));
}

Routine AdsManager::askFrontAfterOverlay(std::function<void()> onClosed) {
    // Real time, so the wait still ends when game time is slowed or stopped.
    co_await waitRealSeconds(kOverlaySeconds);
    Log& log = runtime().log();
    auto ended = firstAnswerOnly(
        [&log, overlay = waiting, onClosed = std::move(onClosed)](AdState state) {
            if (GameObject* o = overlay.get()) o->setActive(false);
            // Cleared before onClosed, so the completion can itself request another interstitial.
            waiteThread = false;
            logAdsTo(log, "interstitial ended: " + std::string(adStateName(state)));
            onClosed();
        },
        log);
    // Checked after the wait; a missing front still goes through ended, which hides the overlay,
    // frees the flag and runs the completion.
    if (!front) {
        ended(AdState::failed);
        co_return;
    }
    front->ShowAd(false, ended);
}

// Skips the timer: it neither checks the pause nor starts a new one.
void AdsManager::ShowIntersitial(std::function<void()> CompleteMethod) {
    if (!CompleteMethod) CompleteMethod = [] {};
    if (!HasInterstitial()) {
        CompleteMethod();
        return;
    }
    showInterstitial(std::move(CompleteMethod));
}

// A paced request without a completion; the result is false whether or not an ad follows.
bool AdsManager::ShowInterstitial() {
    ShowInterstitialTimer(nullptr);
    return false;
}

// True means that the ad was requested, not that a reward was earned; the outcome arrives through
// the two static callbacks.
bool AdsManager::ShowRewardedAd() {
    if (!HasRewardedVideo()) {
        logAds("Rewarded ad is not ready yet");
        return false;
    }
    Log& log = runtime().log();
    front->ShowAd(true, firstAnswerOnly(
                            [&log](AdState state) {
                                // The reward callback runs before the closed callback, which runs
                                // for every state.
                                if (state == AdState::rewarded) {
                                    if (onUserEarnedReward) onUserEarnedReward();
                                    logAdsTo(log, "HandleRewardedAdRewarded event received for ");
                                }
                                if (onRewardedAdClosed) onRewardedAdClosed();
                            },
                            log));
    return true;
}

void AdsManager::ShowBanner() {
    // Recorded before the front is checked, so HasBannerPlacement reports the wish for a banner
    // even when there is no front.
    bannerShow = true;
    if (!front) return;
    front->BannerIsLoaded("");
    front->ShowBannerAd();
}

void AdsManager::HideBanner() {
    bannerShow = false;
    logAds("hid banner");
    if (front) front->HideBannerAd();
}

bool AdsManager::HasBannerPlacement() {
    logAds(fmt::format("HASBANNERPlacement : {}", yesNo(bannerShow)));
    return bannerShow;
}

// The banner's room is taken whether or not a banner is on screen: the layout does not jump
// when an ad fills or goes.
void AdsManager::setPanelBanner(Vec2 orgSize, RectTransform& rectTransform) {
    // Computed from the size passed in, not from the current sizeDelta, so repeated calls with the
    // same orgSize do not shrink the panel further.
    rectTransform.sizeDelta = Vec2(orgSize.x, orgSize.y - kBannerHeight);
}

void AdsManager::OnAppStateChanged() {
    if (front) front->showAppOpen();
}

// Runs when the front reports ready: the app-open load starts at once, the banner follows after 1
// s and the app-open attempt after 2 s, which gives the load time to finish.
void AdsManager::Init() {
    logAds("AdsManager :: Init");
    if (front) front->loadAppOpen();
    startRoutine(afterGameSeconds(kFirstAppOpenSeconds, &AdsManager::OnAppStateChanged));
    startRoutine(afterGameSeconds(kFirstBannerSeconds, &AdsManager::ShowBanner));
    if (onAdnetInitialized.hasSubscribers()) onAdnetInitialized.raise();
}

// Takes a member pointer so that one routine can delay either start-up step; the wait is in game
// time, unlike the overlay's.
Routine AdsManager::afterGameSeconds(double seconds, void (AdsManager::*step)()) {
    co_await waitSeconds(seconds);
    (this->*step)();
}

void AdsManager::logAds(const std::string& text) {
    logAdsTo(runtime().log(), text);
}

}  // namespace offroad
