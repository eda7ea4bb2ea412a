#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/services/AdsManager.h"

namespace offroad::test {

// A back-end whose readiness the test sets and whose answers the test gives. It plugs itself in
// under the ad manager for as long as it lives.
struct FakeMediationFront : MediationFront {
    FakeMediationFront() { AdsManager::front = this; }
    ~FakeMediationFront() override { AdsManager::front = nullptr; }

    bool interstitialReady = true;
    bool rewardedReady = true;
    std::vector<bool> shows;  // isReward of every ShowAd call
    std::function<void(AdState)> pending;

    bool HasInterstitial() const override { return interstitialReady; }
    bool IsRewardedAdReady() const override { return rewardedReady; }
    void ShowAd(bool isReward, std::function<void(AdState)> callback) override {
        shows.push_back(isReward);
        pending = std::move(callback);
    }
    // Banner and app-open requests, in order.
    std::vector<std::string> requests;
    void ShowBannerAd() override { requests.push_back("ShowBannerAd"); }
    void HideBannerAd() override { requests.push_back("HideBannerAd"); }
    void BannerIsLoaded(const std::string&) override { requests.push_back("BannerIsLoaded"); }
    void loadAppOpen() override { requests.push_back("loadAppOpen"); }
    void showAppOpen() override { requests.push_back("showAppOpen"); }

    void answer(AdState state) {
        auto callback = pending;
        callback(state);
    }
};

}  // namespace offroad::test
