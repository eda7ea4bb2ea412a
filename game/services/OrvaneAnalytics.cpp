/*
 * Starts the attribution and analytics SDKs from the stored settings and gives other code static
 * calls for sending events. `start` claims `_instance`, then initialises attribution before
 * analytics. The event helpers take the runtime as an argument and go straight to the SDK service,
 * so they do not need a live component.
 */
#include "game/services/OrvaneAnalytics.h"

#include <charconv>
#include <optional>

#include "engine/core/EngineError.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/sdk/AttributionSdk.h"
#include "game/services/OrvaneSettings.h"

namespace offroad {

OFFROAD_REGISTER(OrvaneAnalytics, Component) {}

OrvaneAnalytics* OrvaneAnalytics::_instance = nullptr;
bool AttributionHelpers::isFirstSession = false;

namespace {
// The whole text as a number, read the same on every locale ("12.5", "-3", "1e3").
std::optional<double> asNumber(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // Both checks matter: "12.5s" parses as 12.5 but stops before the end, so it counts as text.
    // An empty string or a number too large for a double sets the error instead.
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}
}  // namespace

// The value decides the form of the event: empty sends the id alone, "3" sends the id with the
// number 3, and "Interstitial" with "Dismissed" becomes the single id "Interstitial:Dismissed".
void AnalyticsHelpers::NewDesignEvent(Runtime& runtime, const std::string& eventId,
                                      const std::string& eventValue) {
    AnalyticsSdk& sdk = runtime.service<AnalyticsSdk>();
    if (eventValue.empty()) return sdk.designEvent(eventId);
    if (const std::optional<double> number = asNumber(eventValue))
        return sdk.designEvent(eventId, *number);
    sdk.designEvent(eventId + ":" + eventValue);
}

void OrvaneAnalytics::NewDesignEvent(Runtime& runtime, const std::string& eventId,
                                     const std::string& eventValue) {
    AnalyticsHelpers::NewDesignEvent(runtime, eventId, eventValue);
}

void OrvaneAnalytics::NewAdEvent(Runtime& runtime, AnalyticsSdk::AdAction adAction,
                                 AnalyticsSdk::AdType adType) {
    runtime.service<AnalyticsSdk>().adEvent(adAction, adType, "Mediation", "null");
}

void OrvaneAnalytics::start() {
    runtime().dontDestroyOnLoad(gameObject());
    const std::optional<OrvaneSettings> settings = OrvaneSettings::load(runtime());
    // With no settings or analytics switched off, the object stays but never claims `_instance`,
    // and neither SDK is started, attribution included.
    if (!settings || !settings->useAnalytics) return;
    // Checked before the initialisers, so a duplicate object goes away without starting the SDKs a
    // second time.
    if (_instance) {
        runtime().destroy(gameObject());
        return;
    }
    _instance = this;
    AttributionHelpers::Initialize(runtime());
    AnalyticsHelpers::Initialize(runtime());
}

void OrvaneAnalytics::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void AttributionHelpers::Initialize(Runtime& runtime) {
    const std::optional<OrvaneSettings> settings = OrvaneSettings::load(runtime);
    if (!settings || !settings->useAttribution) return;
    AttributionSdk& sdk = runtime.service<AttributionSdk>();
    // When the SDK gives no instance for the key, there is no connection and no listener, and
    // `isFirstSession` keeps its initial false.
    if (!sdk.getInstance(settings->attributionApiKey)) return;
    sdk.connect();
    sdk.onDeferredDeepLink([&runtime](const AttributionSdk::DeepLinkData& data) {
        // A missing key reads as an empty string, so a link without "is_first_session" counts as
        // not the first session.
        auto entry = [&data](const char* key) {
            auto it = data.find(key);
            return it == data.end() ? std::string() : it->second;
        };
        isFirstSession = entry("is_first_session") == "true";
        // The install's network and campaign are not used, and attribution data is not logged.
        runtime.log().event(
            "sdk", std::string("attribution: first session ") + (isFirstSession ? "yes" : "no"));
    });
}

void AnalyticsHelpers::Initialize(Runtime& runtime) {
    const std::optional<OrvaneSettings> settings = OrvaneSettings::load(runtime);
    if (!settings) return;
    // A missing scene object is a set-up mistake and stops with an error here, before any key is
    // registered.
    if (!runtime.find(AnalyticsSdk::kSceneObjectName)) {
        throw EngineError(std::string("the analytics SDK's scene object \"") +
                          AnalyticsSdk::kSceneObjectName + "\" is missing from the scene");
    }
    AnalyticsSdk& sdk = runtime.service<AnalyticsSdk>();
    using Platform = AnalyticsSdk::Platform;
    sdk.registerPlatform(Platform::Ios, settings->analyticsIosGameKey,
                         settings->analyticsIosSecretKey);
    const bool androidKeys =
        !settings->analyticsAndroidGameKey.empty() && !settings->analyticsAndroidSecretKey.empty();
    const bool iosKeys =
        !settings->analyticsIosGameKey.empty() && !settings->analyticsIosSecretKey.empty();
    if (androidKeys || iosKeys)
        sdk.registerPlatform(Platform::Android, settings->analyticsAndroidGameKey,
                             settings->analyticsAndroidSecretKey);
    else
        sdk.removePlatform(Platform::Android);
    sdk.sdkSettings.infoLogBuild = false;
    sdk.sdkSettings.verboseLogBuild = false;
    sdk.initialize();
}

}  // namespace offroad
