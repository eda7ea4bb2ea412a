/*
 * Simulates an advertising network with timers in place of real ads. A load or show fixes its
 * outcome from the settings when it is called and queues the answer in due_; beginFrame later
 * posts what is due to the main thread, where the callbacks run. A loaded ad points back to this
 * object, so its show leads into play, which schedules the opening events and the close. Banner
 * views load through the same queue but have no show step.
 */
#include "engine/sdk/AdNetworkSdk.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/scene/Runtime.h"

namespace offroad {

namespace {
// How long the SDK takes to say that a show could not open.
constexpr double kOpenLatencySeconds = 0.2;
}  // namespace

AdNetworkSdk::AdNetworkSdk(Runtime& runtime) : runtime_(runtime), due_(runtime) {}

AdNetworkSdk::FormatSettings& AdNetworkSdk::of(Format format) {
    return byFormat(format, settings.interstitial, settings.rewarded, settings.appOpen,
                    settings.banner);
}

void AdNetworkSdk::record(const std::string& call) {
    calls_.push_back(call);
    runtime_.log().event("sdk", "advertising sdk: " + call);
}

void AdNetworkSdk::initialize(std::function<void(const std::string&)> done) {
    record("initialize");
    due_.after(settings.initLatencySeconds, [this, done = std::move(done)] {
        initialized_ = true;
        record("initialized");
        if (done) done("adapters ready");
    });
}

void AdNetworkSdk::load(Format format, const std::string& /*adUnitId*/, AdLoaded done) {
    record(fmt::format("load {}", toString(format)));
    // The load takes its outcome from the schedule now, so outcomes follow the order of the
    // requests, not the order in which answers arrive.
    FormatSettings& s = of(format);
    // The network takes loads before its initialisation has completed, as real ones do.
    const bool fills = s.loads.next();
    due_.after(s.loadLatencySeconds, [this, format, fills, done = std::move(done)] {
        if (!fills) {
            record(fmt::format("{} load failed", toString(format)));
            if (done) done(nullptr, "No fill (code 3)");
            return;
        }
        auto ad = std::make_shared<FullScreenAd>();
        ad->sdk_ = this;
        ad->format_ = format;
        record(fmt::format("{} loaded", toString(format)));
        if (done) done(ad, std::nullopt);
    });
}

std::string AdNetworkSdk::FullScreenAd::responseInfo() const {
    return fmt::format("stand-in network, {} ad", toString(format_));
}

void AdNetworkSdk::FullScreenAd::show(std::function<void()> onReward) {
    // A second show, or one after destroy, returns silently: no event and no error.
    if (!sdk_ || !canShow()) return;
    // Thrown before shown_ is set, so the same ad can still be shown once the setting is off.
    if (sdk_->of(format_).throwOnShow)
        throw std::runtime_error(std::string("the ") + toString(format_) +
                                 " ad could not be shown");
    shown_ = true;
    sdk_->play(shared_from_this(), std::move(onReward));
}

// A shown ad opens, records its impression and its revenue, then stays on screen until the
// player closes it; a rewarded ad grants its reward only when watched to the end.
void AdNetworkSdk::play(std::shared_ptr<FullScreenAd> ad, std::function<void()> onReward) {
    const FormatSettings& s = of(ad->format_);
    record(fmt::format("show {}", toString(ad->format_)));
    // Checks at each event, so destroying the ad in one handler silences the rest. Capturing ad
    // keeps it alive even if the caller lets go of it.
    auto live = [ad](const std::function<void()>& event) {
        if (!ad->destroyed_ && event) event();
    };
    if (s.failToOpen) {
        due_.after(kOpenLatencySeconds, [ad] {
            if (!ad->destroyed_ && ad->onFailedToOpen)
                ad->onFailedToOpen("Ad failed to open (code 1)");
        });
        return;
    }
    // A delay of zero still goes through the queue, so onOpened does not run inside show. The 1200
    // micros paid are 0.0012 USD.
    due_.after(0, [ad, live] {
        live(ad->onOpened);
        live(ad->onImpression);
        if (!ad->destroyed_ && ad->onPaid) ad->onPaid(1200, "USD");
    });
    // The reward is lost too in this case, since it is granted in the closing call below.
    if (s.neverCloses) return;
    // With the default times, a rewarded ad closed early stays 2.0 seconds and grants nothing; one
    // watched to the end stays 5.0 seconds and runs onReward before onClosed.
    const bool watched = ad->format_ != Format::Rewarded || settings.watchRewardedToEnd;
    const double onScreen = watched ? settings.adSeconds : settings.closeEarlySeconds;
    const bool rewards = ad->format_ == Format::Rewarded && watched;
    due_.after(onScreen, [this, ad, live, rewards, onReward = std::move(onReward)] {
        if (rewards && !ad->destroyed_ && onReward) {
            record("reward granted");
            onReward();
        }
        record(fmt::format("{} closed", toString(ad->format_)));
        live(ad->onClosed);
    });
}

std::shared_ptr<AdNetworkSdk::BannerView> AdNetworkSdk::createBanner(const std::string&, bool top) {
    record(fmt::format("create banner at the {}", top ? "top" : "bottom"));
    auto view = std::make_shared<BannerView>();
    view->sdk_ = this;
    view->top_ = top;
    return view;
}

void AdNetworkSdk::BannerView::load() {
    if (destroyed_ || !sdk_) return;
    AdNetworkSdk& sdk = *sdk_;
    sdk.record("load banner");
    const bool fills = sdk.settings.banner.loads.next();
    std::shared_ptr<BannerView> keep = shared_from_this();
    sdk.due_.after(sdk.settings.banner.loadLatencySeconds, [keep, fills] {
        // destroy does not cancel a pending answer, so the answer itself has to check.
        if (keep->destroyed_) return;
        if (!fills) {
            // loaded_ is left as it was: a banner that loaded earlier stays on screen when a
            // reload fails.
            if (keep->onLoadFailed) keep->onLoadFailed("No fill (code 3)");
            return;
        }
        keep->loaded_ = true;
        if (keep->onLoaded) keep->onLoaded();
    });
}

void AdNetworkSdk::BannerView::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (!sdk_) return;
    sdk_->record("destroy banner");
}

}  // namespace offroad
