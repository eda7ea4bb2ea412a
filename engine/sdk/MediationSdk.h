#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Service.h"
#include "engine/sdk/AdFormat.h"
#include "engine/sdk/DueCalls.h"
#include "engine/sdk/LoadSchedule.h"

namespace offroad {

class Runtime;

// Stand-in for an ad mediation SDK: it holds the loaded ads itself, answers readiness queries
// per unit and reports everything through one set of global events per format. Loads follow
// each format's schedule; events arrive on the main thread, real time after the call. The
// user-consent flag is kept as the SDK keeps it, with every change recorded. Nothing here logs a
// unit identifier or the SDK key.
class MediationSdk final : public Service {
  public:
    using Format = AdFormat;
    struct AdInfo {
        std::string format;
        std::string network = "stand-in network";
        double revenue = 0.0012;
    };
    struct ErrorInfo {
        int code = 0;
        std::string message;
    };
    struct FormatSettings {
        LoadSchedule loads;
        double loadLatencySeconds = 1.0;
        bool failToDisplay = false;
        bool neverHides = false;   // a shown ad never reports its end (a stuck SDK)
        bool throwOnShow = false;  // the show call itself raises an error
    };
    struct Settings {
        double initLatencySeconds = 2.0;
        FormatSettings interstitial, rewarded, appOpen, banner;
        double adSeconds = 5.0;
        bool watchRewardedToEnd = true;
        double closeEarlySeconds = 2.0;
    };
    // The global events of one format; the game sets the ones it listens to.
    struct Events {
        std::function<void(const std::string&unit, const AdInfo&)> loaded, displayed, hidden,
            clicked, rewardReceived, revenuePaid;
        std::function<void(const std::string& unit, const ErrorInfo&)> loadFailed;
        std::function<void(const std::string& unit, const ErrorInfo&, const AdInfo&)> displayFailed;
    };

    explicit MediationSdk(Runtime& runtime);

    Settings settings;
    Events interstitialEvents, rewardedEvents, appOpenEvents, bannerEvents;
    std::function<void()> onSdkInitialized;

    void setHasUserConsent(bool consent);
    bool hasUserConsent() const { return consent_; }
    // Every value the consent flag was set to, in order.
    const std::vector<bool>& consentHistory() const { return consentHistory_; }

    void setSdkKey(const std::string& key) { keySet_ = !key.empty(); }
    // Initialising without a key fails for good: the SDK never reports itself ready.
    void initialize();
    bool initialized() const { return initialized_; }

    void load(Format format, const std::string& unit);
    bool isReady(Format format, const std::string& unit) const;
    // Throws std::runtime_error when the format is set to raise one.
    void show(Format format, const std::string& unit);

    void createBanner(const std::string& unit, bool top);
    void setBannerBackgroundTransparent(const std::string& unit);
    void showBanner(const std::string& unit);
    void hideBanner(const std::string& unit);
    bool bannerOnScreen() const { return bannerShown_ && bannerLoaded_; }
    bool bannerAtTop() const { return bannerTop_; }

    const std::vector<std::string>& calls() const { return calls_; }

    void beginFrame() override { due_.postDue(); }

  private:
    struct Slot {
        std::string unit;
        bool loading = false;
        bool ready = false;
        bool showing = false;
    };
    Slot& slot(Format format);
    const Slot& slot(Format format) const;
    FormatSettings& of(Format format);
    Events& events(Format format);
    void record(const std::string& call);

    Runtime& runtime_;
    DueCalls due_;
    bool consent_ = false;
    std::vector<bool> consentHistory_;
    bool keySet_ = false;
    bool initialized_ = false;
    Slot slots_[4];
    bool bannerTop_ = false;
    bool bannerShown_ = false;
    bool bannerLoaded_ = false;
    std::vector<std::string> calls_;
};

}  // namespace offroad
