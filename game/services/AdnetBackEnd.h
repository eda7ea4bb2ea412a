#pragma once

#include <memory>

#include "engine/sdk/AdNetworkSdk.h"
#include "game/services/AdBackEnd.h"

namespace offroad {

// The advertising back-end: the advertising network's SDK used directly, one ad object per
// loaded ad with its own events. A failed load, a closed ad and one that failed to open are all
// loaded again 2 s later through the host's delayed calls.
class AdnetBackEnd final : public AdBackEnd {
  public:
    explicit AdnetBackEnd(OrvaneMediation& front);
    ~AdnetBackEnd() override;

    void start() override;
    void setUpInterstitial() override { loadInterstitial(); }
    void setUpRewarded() override { loadRewarded(); }
    void setUpBanner() override;
    void setUpAppOpen() override;

    void loadInterstitial() override;
    void loadRewarded() override;
    void loadAppOpen() override;
    bool hasInterstitial() const override;
    bool hasRewarded() const override;
    bool showInterstitial() override;
    bool showRewarded() override;
    bool showBanner() override;
    void hideBanner() override;
    void attemptAppOpen() override;

    // The log texts of one format.
    struct FormatText {
        AdNetworkSdk::Format format;
        const char* loading;
        const char* failed;
        const char* loaded;
        const char* name;  // "Interstitial ad", "Rewarded ad", "App open ad"
    };

  private:
    using Ad = std::shared_ptr<AdNetworkSdk::FullScreenAd>;
    void load(const std::string& unit, Ad& slot, const FormatText& text,
              void (AdnetBackEnd::*reload)());
    void attachLogEvents(AdNetworkSdk::FullScreenAd& ad, const FormatText& text);
    void attachBannerEvents();
    void reloadLater(void (AdnetBackEnd::*reload)());
    static void forget(Ad& ad);

    AdNetworkSdk& sdk_;
    Ad interstitialAd, rewardedAd, appOpenAd;
    std::shared_ptr<AdNetworkSdk::BannerView> _bannerView;
};

}  // namespace offroad
