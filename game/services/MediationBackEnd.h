#pragma once

#include <string>

#include "engine/sdk/MediationSdk.h"
#include "game/services/AdBackEnd.h"

namespace offroad {

// The mediation back-end: the mediation SDK keeps the ads and reports through its global
// events. After a show the format loads again at once; after n consecutive load failures it
// waits 2^n s, at most 64 s, so a long outage neither overflows the delay nor stops retrying.
// The SDK's user-consent flag follows the player's answer on the first-run consent page.
class MediationBackEnd final : public AdBackEnd {
  public:
    explicit MediationBackEnd(OrvaneMediation& front);
    ~MediationBackEnd() override;

    // The wait before the next load after `failures` consecutive failures.
    static double retryDelay(int failures);

    void start() override;
    void setUpInterstitial() override;
    void setUpRewarded() override;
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
    void consentAnswered(bool agreed) override;

    int _interstitialRetryAttempt = 0;
    int _rewardedRetryAttempt = 0;

  private:
    void logEvent(const std::string& tag, const MediationSdk::AdInfo* info,
                  const MediationSdk::ErrorInfo* error) const;
    void retryLater(int& attempts, void (MediationBackEnd::*load)());

    MediationSdk& sdk_;
};

}  // namespace offroad
