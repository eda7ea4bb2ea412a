/*
 * Plays an ad mediation SDK with timers: calls are recorded at once, while their outcomes are
 * queued in due_ and come out through beginFrame. One Slot per format carries an ad from loading
 * to ready to showing, and the end of the ad frees it again. The callbacks of each format are
 * tested when an event fires, so unset ones are skipped. Loads can only fill once initialize has
 * completed, which needs a non-empty key set beforehand.
 */
#include "engine/sdk/MediationSdk.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/scene/Runtime.h"

namespace offroad {

namespace {
constexpr double kEventLatencySeconds = 0.2;
constexpr int kNoFill = 204;
constexpr int kNotInitialized = -1;
constexpr int kDisplayFailed = -23;
}  // namespace

MediationSdk::MediationSdk(Runtime& runtime) : runtime_(runtime), due_(runtime) {}

MediationSdk::Slot& MediationSdk::slot(Format format) {
    // The enum value is the index, so the formats must stay within the four entries of slots_.
    return slots_[static_cast<int>(format)];
}

const MediationSdk::Slot& MediationSdk::slot(Format format) const {
    return slots_[static_cast<int>(format)];
}

MediationSdk::FormatSettings& MediationSdk::of(Format format) {
    return byFormat(format, settings.interstitial, settings.rewarded, settings.appOpen,
                    settings.banner);
}

MediationSdk::Events& MediationSdk::events(Format format) {
    return byFormat(format, interstitialEvents, rewardedEvents, appOpenEvents, bannerEvents);
}

void MediationSdk::record(const std::string& call) {
    calls_.push_back(call);
    runtime_.log().event("sdk", "mediation sdk: " + call);
}

void MediationSdk::setHasUserConsent(bool consent) {
    consent_ = consent;
    // A repeated value is added as well, so the history counts calls rather than changes.
    consentHistory_.push_back(consent);
    record(consent ? "user consent given" : "no user consent");
}

void MediationSdk::initialize() {
    record("initialize");
    if (!keySet_) {
        runtime_.log().write(LogLevel::Error, "sdk", "mediation sdk: no SDK key, not initialised");
        return;
    }
    due_.after(settings.initLatencySeconds, [this] {
        // The flag is set before the callback runs, so a load started inside onSdkInitialized can
        // already fill.
        initialized_ = true;
        record("initialized");
        if (onSdkInitialized) onSdkInitialized();
    });
}

void MediationSdk::load(Format format, const std::string& unit) {
    Slot& s = slot(format);
    // An ad on screen still counts as ready, so a load during a show is dropped too, unrecorded
    // and without taking a schedule entry.
    if (s.loading || s.ready) return;  // one ad per unit, as the SDK keeps it
    record(fmt::format("load {}", toString(format)));
    s.unit = unit;
    s.loading = true;
    // The outcome is settled at the call, so entries go to loads in call order whatever their
    // latencies. Before initialisation the && stops short of next(), and the schedule keeps its
    // entry.
    const bool fills = initialized_ && of(format).loads.next();
    due_.after(of(format).loadLatencySeconds, [this, format, unit, fills] {
        Slot& s = slot(format);
        s.loading = false;
        Events& e = events(format);
        if (!fills) {
            record(fmt::format("{} load failed", toString(format)));
            // The error follows the state at delivery: with the default latencies, a load made 1.5
            // s after initialize ends at 2.5 s, past the start at 2.0 s, and reports no fill.
            const ErrorInfo error{initialized_ ? kNoFill : kNotInitialized,
                                  initialized_ ? "No fill" : "SDK not initialized"};
            if (e.loadFailed) e.loadFailed(unit, error);
            return;
        }
        // Ready is set before the event, so a loaded handler can show the ad straight away.
        s.ready = true;
        if (format == Format::Banner) bannerLoaded_ = true;
        record(fmt::format("{} loaded", toString(format)));
        if (e.loaded) e.loaded(unit, AdInfo{toString(format)});
    });
}

bool MediationSdk::isReady(Format format, const std::string& unit) const {
    const Slot& s = slot(format);
    return s.ready && !s.showing && s.unit == unit;
}

void MediationSdk::show(Format format, const std::string& unit) {
    record(fmt::format("show {}", toString(format)));
    // Raised before the slot is touched, so a loaded ad stays ready after the exception.
    if (of(format).throwOnShow)
        throw std::runtime_error(std::string("the ") + toString(format) + " ad could not be shown");
    Events& e = events(format);
    const AdInfo info{toString(format)};
    if (!isReady(format, unit) || of(format).failToDisplay) {
        Slot& s = slot(format);
        s.ready = false;  // an ad that failed to display is spent
        // e refers to a member of this object, so the callback called is the one set when the
        // event fires.
        due_.after(kEventLatencySeconds, [&e, unit, info] {
            if (e.displayFailed)
                e.displayFailed(unit, ErrorInfo{kDisplayFailed, "Ad display failed"}, info);
        });
        return;
    }
    slot(format).showing = true;
    due_.after(0, [&e, unit, info] {
        if (e.displayed) e.displayed(unit, info);
        if (e.revenuePaid) e.revenuePaid(unit, info);
    });
    // The slot stays ready and showing, so isReady answers false and load returns early.
    if (of(format).neverHides) return;
    // Only a rewarded ad can be cut short: by default it lasts 5 s with a reward, or 2 s without
    // one.
    const bool watched = format != Format::Rewarded || settings.watchRewardedToEnd;
    due_.after(watched ? settings.adSeconds : settings.closeEarlySeconds,
               [this, format, unit, info, watched] {
                   Events& e = events(format);
                   if (format == Format::Rewarded && watched) {
                       record("reward granted");
                       if (e.rewardReceived) e.rewardReceived(unit, info);
                   }
                   Slot& s = slot(format);
                   // The slot is freed before the hidden event, so its handler can load the next
                   // ad; the reward event before it still finds the slot taken.
                   s.showing = false;
                   s.ready = false;
                   record(fmt::format("{} hidden", toString(format)));
                   if (e.hidden) e.hidden(unit, info);
               });
}

void MediationSdk::createBanner(const std::string& unit, bool top) {
    record(fmt::format("create banner at the {}", top ? "top" : "bottom"));
    bannerTop_ = top;
    load(Format::Banner, unit);
}

void MediationSdk::setBannerBackgroundTransparent(const std::string&) {
    record("banner background transparent");
}

void MediationSdk::showBanner(const std::string&) {
    record("show banner");
    // Showing may come before the load has finished: bannerOnScreen also waits for bannerLoaded_.
    bannerShown_ = true;
}

void MediationSdk::hideBanner(const std::string&) {
    record("hide banner");
    bannerShown_ = false;
}

}  // namespace offroad
