#pragma once

#include <functional>

#include "engine/scene/Component.h"
#include "game/services/MediationFront.h"

namespace offroad {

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

    // Overlay shown from the start of an interstitial sequence until its ad has ended.
    Ref<GameObject> waiting;

    // The live manager; the callers have no fallback, so its absence is an engine error.
    static AdsManager& live();

    // `action` (may be empty) runs exactly once: at once when no interstitial is shown, else
    // when the interstitial has ended.
    void ShowInterstitialTimer(std::function<void()> action);
    // `CompleteMethod` runs exactly once: true when the reward was earned.
    void ShowReward(std::function<void(bool)> CompleteMethod);
    bool HasInterstitial();
    bool HasRewardedVideo();

    void awake() override;
    void onDestroy() override;

  private:
    static void resetPacingRecord();
    void showInterstitial(std::function<void()> onClosed);
    Routine askFrontAfterOverlay(std::function<void()> onClosed);
    void logAds(const std::string& text);
};

}  // namespace offroad
