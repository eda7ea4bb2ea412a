#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Service.h"
#include "engine/sdk/AdFormat.h"
#include "engine/sdk/DueCalls.h"
#include "engine/sdk/LoadSchedule.h"

namespace offroad {

class Runtime;

// Stand-in for an advertising network's SDK used on its own: initialisation that takes time,
// one ad object per loaded ad with its own events, and a banner view. Loads succeed or fail as
// each format's schedule says; every answer and event arrives on the main thread, some real
// time after the call, as a real SDK's do. Requests are recorded and logged under "sdk" by
// format only: unit identifiers never reach the log.
class AdNetworkSdk final : public Service {
  public:
    using Format = AdFormat;
    struct FormatSettings {
        LoadSchedule loads;
        double loadLatencySeconds = 1.0;
        bool failToOpen = false;   // a show reports "failed to open" instead of showing
        bool neverCloses = false;  // a shown ad never reports its end (a stuck SDK)
        bool throwOnShow = false;  // the show call itself raises an error
    };
    struct Settings {
        double initLatencySeconds = 1.5;
        FormatSettings interstitial, rewarded, appOpen, banner;
        double adSeconds = 5.0;          // real time a full-screen ad stays on screen
        bool watchRewardedToEnd = true;  // false: the player closes a rewarded ad early
        double closeEarlySeconds = 2.0;  // when the player closes it early
    };

    // A loaded full-screen ad. It can be shown once; its events are set by whoever keeps it.
    class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
      public:
        bool canShow() const { return !shown_ && !destroyed_; }
        // `onReward` runs when the player has earned a rewarded ad's reward, before it closes.
        // Throws std::runtime_error when the format is set to raise one.
        void show(std::function<void()> onReward = {});
        void destroy() { destroyed_ = true; }
        std::string responseInfo() const;

        std::function<void(long valueMicros, const std::string& currency)> onPaid;
        std::function<void()> onImpression, onClicked, onOpened, onClosed;
        std::function<void(const std::string& error)> onFailedToOpen;

      private:
        friend class AdNetworkSdk;
        AdNetworkSdk* sdk_ = nullptr;
        Format format_ = Format::Interstitial;
        bool shown_ = false;
        bool destroyed_ = false;
    };
    using AdLoaded =
        std::function<void(std::shared_ptr<FullScreenAd>, std::optional<std::string> error)>;

    class BannerView : public std::enable_shared_from_this<BannerView> {
      public:
        void load();
        void destroy();
        bool isDestroyed() const { return destroyed_; }
        bool atTop() const { return top_; }
        bool onScreen() const { return loaded_ && !destroyed_; }

        std::function<void()> onLoaded, onOpened, onClosed;
        std::function<void(const std::string& error)> onLoadFailed;
        std::function<void(long valueMicros, const std::string& currency)> onPaid;

      private:
        friend class AdNetworkSdk;
        AdNetworkSdk* sdk_ = nullptr;
        bool top_ = false;
        bool loaded_ = false;
        bool destroyed_ = false;
    };

    explicit AdNetworkSdk(Runtime& runtime);

    Settings settings;

    // `done` gets the adapter status text, whether or not every adapter is ready.
    void initialize(std::function<void(const std::string& status)> done);
    bool initialized() const { return initialized_; }
    // Interstitial, rewarded or app-open; `done` gets the ad or the error.
    void load(Format format, const std::string& adUnitId, AdLoaded done);
    std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, bool top);

    // What the game asked for, in order ("initialize", "load interstitial", "show rewarded"...).
    const std::vector<std::string>& calls() const { return calls_; }

    void beginFrame() override { due_.postDue(); }

  private:
    FormatSettings& of(Format format);
    void record(const std::string& call);
    void play(std::shared_ptr<FullScreenAd> ad, std::function<void()> onReward);

    Runtime& runtime_;
    DueCalls due_;
    bool initialized_ = false;
    std::vector<std::string> calls_;
};

}  // namespace offroad
