#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/services/MediationFront.h"

namespace offroad {

class AdBackEnd;
class OrvaneManager;
class Runtime;
struct OrvaneSettings;

enum class BannerPosition { TOP = 0, BOTTOM = 1 };

// The mediation front: one door over two interchangeable ad back-ends, chosen once a run by the
// settings' `useMediation` (the mediation SDK when set, the advertising network's own SDK
// otherwise). For interstitial, rewarded, banner and app-open ads it loads one ad at start-up,
// answers readiness, shows on request, reloads after use or failure and reports to analytics.
// Each show request gets exactly one end state.
//
// The front lives as long as its host `OrvaneManager`, which makes it (`PrepareUnits`), starts
// it (`StartBackEnd`), forwards pause and resume and lends it its delayed calls. While it lives
// it is the ad manager's `MediationFront`.
class OrvaneMediation final : public MediationFront {
  public:
    // Raised once the chosen back-end has initialised and the four formats are set up. The ad
    // manager subscribes before the front exists, so the event is class-wide.
    class Event {
      public:
        int subscribe(std::function<void()> handler);
        void unsubscribe(int id);
        void raise();
        bool hasSubscribers() const { return !handlers_.empty(); }

      private:
        std::vector<std::pair<int, std::function<void()>>> handlers_;
        int next_ = 1;
    };
    static Event OnOrvaneInitialized;
    static BannerPosition bannerPosition;
    // Statuses handed to a show request's callback.
    using StatusCallback =
        std::function<void(const std::string& status, const std::string& argString, int argInt)>;
    // A show that its back-end never answers is answered "fail" after this much real time, so
    // no caller waits for ever.
    static constexpr double kShowTimeoutSeconds = 90.0;
    // Consecutive load failures on the mediation back-end wait 2^n s, at most this long.
    static constexpr double kMaxRetrySeconds = 64.0;

    // The live front, or null while no host has made one.
    static OrvaneMediation* current() { return current_; }

    explicit OrvaneMediation(OrvaneManager& host);
    ~OrvaneMediation() override;

    // Reads the settings and picks the key and unit identifiers of the chosen back-end. With
    // unreadable settings the front stays off: nothing is ever ready.
    void PrepareUnits();
    void StartBackEnd();
    void InitializeAds();

    bool HasInterstitial() const override;
    bool IsRewardedAdReady() const override;
    bool HasRewardedVideo() const { return IsRewardedAdReady(); }
    void ShowAd(bool isReward, std::function<void(AdState)> callback) override;
    void ShowInterstitial(StatusCallback callback, std::string argString, int argInt);
    void ShowRewarded(StatusCallback callback, std::string argString, int argInt);
    void LoadInterstitial();
    void LoadRewardedAd();
    void loadAppOpen() override;
    void showAppOpen() override;
    void ShowAdIfReady(const std::string& AppOpenAdUnitId);
    void _OnApplicationPause(bool pauseStatus);
    void ShowBannerAd() override;
    void HideBannerAd() override;
    void BannerIsLoaded(const std::string& adUnitId) override;
    // The player answered the first-run consent page: the mediation SDK's consent flag follows.
    void consentAnswered(bool agreed);

    bool usesMediation() const { return useMediation_; }
    bool isAdnetInitialized = false;
    bool firstTimeAppopen = false;
    bool collected = false;

    // For the back-ends.
    struct Units {
        std::string sdkKey, interstitial, rewarded, banner, appOpen;
    };
    const Units& units() const { return units_; }
    Runtime& runtime() const;
    void delayInvoke(float seconds, std::function<void()> call);
    void deliverInterstitial(const std::string& status);
    void deliverRewarded(const std::string& status);
    void initialized();
    void logAds(const std::string& text) const;
    void logAdsError(const std::string& text) const;
    bool bannerLoaded() const { return _isBannerLoaded; }

  private:
    struct Pending {
        StatusCallback callback;
        std::string argString;
        int argInt = 0;
        int id = 0;
        explicit operator bool() const { return static_cast<bool>(callback); }
    };
    void deliver(Pending& slot, const std::string& status, bool clear);
    void watchForTimeout(bool rewarded, int id);
    void designEvent(const std::string& id, const std::string& value) const;

    static OrvaneMediation* current_;
    OrvaneManager& host_;
    std::unique_ptr<AdBackEnd> backEnd_;
    bool useMediation_ = false;
    bool prepared_ = false;
    bool ready_ = false;  // the back-end has initialised and set up its formats
    Units units_;
    Pending _interstitial, _rewarded;
    int nextRequest_ = 1;
    bool _isBannerLoaded = false;
    bool _showBannerAsked = false;
    bool _isBannerShowing = false;
};

}  // namespace offroad
