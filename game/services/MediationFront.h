#pragma once

#include <functional>
#include <string>

namespace offroad {

// How an ad that the front was asked to show ended.
enum class AdState { succeeded = 0, rewarded = 1, failed = 2 };

inline const char* adStateName(AdState state) {
    switch (state) {
        case AdState::succeeded:
            return "succeeded";
        case AdState::rewarded:
            return "rewarded";
        case AdState::failed:
            return "failed";
    }
    return "unknown";
}

// What the ad manager asks of the ad back-end. The mediation front plugs in here; while none is
// installed nothing is ever ready, so every request completes at once.
class MediationFront {
  public:
    virtual ~MediationFront() = default;

    virtual bool HasInterstitial() const = 0;
    virtual bool IsRewardedAdReady() const = 0;
    // Delivers exactly one AdState per call, on the main thread: at once when nothing can be
    // shown, otherwise when the ad has ended.
    virtual void ShowAd(bool isReward, std::function<void(AdState)> callback) = 0;

    // The banner and the app-open ad; a front without them ignores the calls.
    virtual void ShowBannerAd() {}
    virtual void HideBannerAd() {}
    virtual void BannerIsLoaded(const std::string& /*adUnitId*/) {}
    virtual void loadAppOpen() {}
    virtual void showAppOpen() {}
};

}  // namespace offroad
