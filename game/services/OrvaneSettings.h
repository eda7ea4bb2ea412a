#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/SceneError.h"
#include "engine/scene/Service.h"

namespace offroad {

class Runtime;

// The publisher settings asset "OrvaneSettings" (content/settings/OrvaneSettings.json): the
// switches, SDK keys and ad-unit identifiers of the ad back-ends, analytics and attribution.
// Keys and identifiers live only in the asset, never in code, and nothing that reads them
// writes them to a log. A field the file leaves out keeps the default below; a fresh asset's
// keys and unit identifiers are empty.
struct OrvaneSettings {
    static constexpr const char* kName = "OrvaneSettings";

    std::string version = "2.5";
    bool useTrackingPopup = false;
    bool usePushNotifications = false;
    bool useAnalytics = false;
    std::string analyticsIosGameKey, analyticsIosSecretKey;
    std::string analyticsAndroidGameKey, analyticsAndroidSecretKey;
    bool useAttribution = false;
    std::string attributionApiKey;
    bool playLocalVideos = false, playRemoteVideos = false;
    bool useThumbnailAds = false;
    std::string thumbnailIOSAssetKey, iOSThumbnailAdUnitId, thumbnailAndroidAssetKey,
        androidThumbnailAdUnitId;
    bool useGdpr = false;
    std::string AdnetiOSInterstitialAdUnitId, AdnetiOSRewardedAdUnitId, AdnetiOSBannerAdUnitId,
        AdnetIOSAppopenAdUnitId;
    std::string AdnetandroidInterstitialAdUnitId, AdnetandroidRewardedAdUnitId,
        AdnetandroidBannerAdUnitId, AdnetandroidAppopenAdUnitId;
    bool useMediation = false;
    std::string mediationSdkKey;
    std::string iOSInterstitialAdUnitId, iOSRewardedAdUnitId, iOSBannerAdUnitId, IOSAppopenAdUnitId;
    std::string androidInterstitialAdUnitId, androidRewardedAdUnitId, androidBannerAdUnitId,
        androidAppopenAdUnitId;

    // Where a content root keeps the asset.
    static std::filesystem::path fileIn(const std::filesystem::path& contentRoot);
    // The file a running game reads: its content's, unless the run names another.
    static std::filesystem::path fileOf(Runtime& runtime);
    // Reads and checks `file`: a missing file, one that is not JSON, a field of the wrong type,
    // an unknown field, and a switched-on network without its key or unit identifiers are each
    // a problem naming the file and the field. The settings are only usable without problems.
    static OrvaneSettings read(const std::filesystem::path& file,
                               std::vector<ContentProblem>& problems);
    // What every set-up step does: loads the asset of the running game anew. With a problem
    // it returns nothing and logs the problems (once a run), and the publisher glue stays off:
    // no ads, no analytics start-up, the game plays on.
    static std::optional<OrvaneSettings> load(Runtime& runtime);
};

// A run that plays on other publisher settings than its content's (a playtest of the mediation
// back-end, or of a broken file) names the file here before its first scene.
struct OrvaneSettingsSource final : Service {
    explicit OrvaneSettingsSource(Runtime&) {}
    std::optional<std::filesystem::path> file;
};

}  // namespace offroad
