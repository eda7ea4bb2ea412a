#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/services/MediationFront.h"
#include "game/services/OrvaneMediation.h"

namespace offroad {

class RectTransform;

// The one door through which game code asks for advertising: a paced interstitial that always
// hands control back, and a rewarded ad that says whether the reward was earned. One manager
// lives for the whole run; the first scene carries it and it survives every scene load.
class AdsManager : public Component {
    OFFROAD_COMPONENT(AdsManager)
  public:
    // The live manager, cleared when it is destroyed.
    static AdsManager* Instance;
    // The pacing record of the run, shared with the mediation front. `timer` is the earliest
    // moment on the unscaled clock at which an interstitial may be attempted; it only moves
    // forward. The record starts afresh with every run.
    static float timer;
    static constexpr float MaxTime = 35.0f;
    static bool isAppOpenInitiaed;
    // An interstitial sequence is under way (overlay shown or ad on screen).
    static bool waiteThread;
    // Where the mediation front plugs in; null while there is none.
    static MediationFront* front;

    // Raised once the ad back-end is ready and the manager has made its start-up requests.
    static OrvaneMediation::Event onAdnetInitialized;
    // Run by `ShowRewardedAd` when its ad ends: the reward first, when earned, then the close.
    static std::function<void()> onUserEarnedReward, onRewardedAdClosed;
    // The height a banner takes from the UI, in canvas units.
    static constexpr float kBannerHeight = 200.0f;

    // Overlay shown from the start of an interstitial sequence until its ad has ended.
    Ref<GameObject> waiting;
    // The banner state last asked for.
    bool bannerShow = false;

    // The live manager; the callers have no fallback, so its absence is an engine error.
    static AdsManager& live();

    // `action` (may be empty) runs exactly once: at once when no interstitial is shown, else
    // when the interstitial has ended.
    void ShowInterstitialTimer(std::function<void()> action);
    // `CompleteMethod` runs exactly once: true when the reward was earned.
    void ShowReward(std::function<void(bool)> CompleteMethod);
    bool HasInterstitial();
    bool HasRewardedVideo();
    // Interstitial without pacing: the clock is neither read nor moved.
    void ShowIntersitial(std::function<void()> CompleteMethod);
    // The paced gate without a callback; always returns false.
    bool ShowInterstitial();
    // For code listening on `onUserEarnedReward` / `onRewardedAdClosed`; false when no ad is
    // ready.
    bool ShowRewardedAd();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner() { HideBanner(); }
    bool HasBannerPlacement();
    int CalcBannerHeight(int /*height*/) { return 0; }
    // The panel keeps its recorded width, and its recorded height less a banner's.
    void setPanelBanner(Vec2 orgSize, RectTransform& rectTransform);
    // One app-open attempt, under the front's app-open rule.
    void OnAppStateChanged();
    // The front reports the ad back-end ready.
    void Init();

    void awake() override;
    void onDestroy() override;

  private:
    static void resetPacingRecord();
    void showInterstitial(std::function<void()> onClosed);
    Routine askFrontAfterOverlay(std::function<void()> onClosed);
    Routine afterGameSeconds(double seconds, void (AdsManager::*step)());

    int initSubscription_ = 0;
    void logAds(const std::string& text);
};

}  // namespace offroad
