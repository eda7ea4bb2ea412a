/*
 * Reads the publisher settings from a JSON file and rejects the file as a whole if anything in it
 * is wrong. load chooses the path, and read parses the document, fills the fields through a table
 * of member pointers and then checks what the switches demand. Problems are gathered in one list,
 * so a single run can show several mistakes. Nothing is cached: each load reads the file again,
 * and only the error report is held to one, by a flag kept in a runtime service.
 */
#include "game/services/OrvaneSettings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <map>
#include <variant>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Service.h"

namespace offroad {

namespace {

using Member = std::variant<std::string OrvaneSettings::*, bool OrvaneSettings::*>;

// Every field of the asset, by the name the file gives it.
const std::map<std::string, Member>& fields() {
    using S = OrvaneSettings;
    // The pointer type held by an entry decides which JSON type readField accepts. Names must
    // match the file's spelling exactly, including case, which varies between entries
    // ("AdnetiOSBannerAdUnitId" but "AdnetIOSAppopenAdUnitId"). A setting without an entry here is
    // reported as unknown and makes the whole file fail.
    static const std::map<std::string, Member> table = {
        {"version", &S::version},
        {"useTrackingPopup", &S::useTrackingPopup},
        {"usePushNotifications", &S::usePushNotifications},
        {"useAnalytics", &S::useAnalytics},
        {"analyticsIosGameKey", &S::analyticsIosGameKey},
        {"analyticsIosSecretKey", &S::analyticsIosSecretKey},
        {"analyticsAndroidGameKey", &S::analyticsAndroidGameKey},
        {"analyticsAndroidSecretKey", &S::analyticsAndroidSecretKey},
        {"useAttribution", &S::useAttribution},
        {"attributionApiKey", &S::attributionApiKey},
        {"playLocalVideos", &S::playLocalVideos},
        {"playRemoteVideos", &S::playRemoteVideos},
        {"useThumbnailAds", &S::useThumbnailAds},
        {"thumbnailIOSAssetKey", &S::thumbnailIOSAssetKey},
        {"iOSThumbnailAdUnitId", &S::iOSThumbnailAdUnitId},
        {"thumbnailAndroidAssetKey", &S::thumbnailAndroidAssetKey},
        {"androidThumbnailAdUnitId", &S::androidThumbnailAdUnitId},
        {"useGdpr", &S::useGdpr},
        {"AdnetiOSInterstitialAdUnitId", &S::AdnetiOSInterstitialAdUnitId},
        {"AdnetiOSRewardedAdUnitId", &S::AdnetiOSRewardedAdUnitId},
        {"AdnetiOSBannerAdUnitId", &S::AdnetiOSBannerAdUnitId},
        {"AdnetIOSAppopenAdUnitId", &S::AdnetIOSAppopenAdUnitId},
        {"AdnetandroidInterstitialAdUnitId", &S::AdnetandroidInterstitialAdUnitId},
        {"AdnetandroidRewardedAdUnitId", &S::AdnetandroidRewardedAdUnitId},
        {"AdnetandroidBannerAdUnitId", &S::AdnetandroidBannerAdUnitId},
        {"AdnetandroidAppopenAdUnitId", &S::AdnetandroidAppopenAdUnitId},
        {"useMediation", &S::useMediation},
        {"mediationSdkKey", &S::mediationSdkKey},
        {"iOSInterstitialAdUnitId", &S::iOSInterstitialAdUnitId},
        {"iOSRewardedAdUnitId", &S::iOSRewardedAdUnitId},
        {"iOSBannerAdUnitId", &S::iOSBannerAdUnitId},
        {"IOSAppopenAdUnitId", &S::IOSAppopenAdUnitId},
        {"androidInterstitialAdUnitId", &S::androidInterstitialAdUnitId},
        {"androidRewardedAdUnitId", &S::androidRewardedAdUnitId},
        {"androidBannerAdUnitId", &S::androidBannerAdUnitId},
        {"androidAppopenAdUnitId", &S::androidAppopenAdUnitId},
    };
    return table;
}

// One rule: when the switch has the value whenOn, each text in `fields` must be filled in. `names`
// runs parallel to `fields`, in the same order and length, because a message takes names[i] for
// fields[i].
struct Requirement {
    bool OrvaneSettings::*switchedOn;
    bool whenOn;
    std::vector<std::string OrvaneSettings::*> fields;
    std::vector<const char*> names;
};

// What each switch needs to work on this platform. The advertising network is the back-end
// whenever mediation is off.
const std::vector<Requirement>& requirements() {
    using S = OrvaneSettings;
    // useMediation is listed for both values, so one of the two sets of unit identifiers is always
    // demanded. The analytics and attribution rules ask for nothing while their switch is off.
    static const std::vector<Requirement> table = {
        {&S::useMediation,
         true,
         {&S::mediationSdkKey, &S::androidInterstitialAdUnitId, &S::androidRewardedAdUnitId,
          &S::androidBannerAdUnitId, &S::androidAppopenAdUnitId},
         {"mediationSdkKey", "androidInterstitialAdUnitId", "androidRewardedAdUnitId",
          "androidBannerAdUnitId", "androidAppopenAdUnitId"}},
        {&S::useMediation,
         false,
         {&S::AdnetandroidInterstitialAdUnitId, &S::AdnetandroidRewardedAdUnitId,
          &S::AdnetandroidBannerAdUnitId, &S::AdnetandroidAppopenAdUnitId},
         {"AdnetandroidInterstitialAdUnitId", "AdnetandroidRewardedAdUnitId",
          "AdnetandroidBannerAdUnitId", "AdnetandroidAppopenAdUnitId"}},
        {&S::useAnalytics,
         true,
         {&S::analyticsAndroidGameKey, &S::analyticsAndroidSecretKey},
         {"analyticsAndroidGameKey", "analyticsAndroidSecretKey"}},
        {&S::useAttribution, true, {&S::attributionApiKey}, {"attributionApiKey"}},
    };
    return table;
}

// Whether this run has told what is wrong with its settings already.
struct SettingsReported final : Service {
    explicit SettingsReported(Runtime&) {}
    bool done = false;
};

// A member pointer can be compared but does not carry its name. The last return takes whatever is
// left, so a new switch in requirements() needs its own test here, or messages would call it
// "useAttribution".
const char* switchName(bool OrvaneSettings::*member) {
    if (member == &OrvaneSettings::useMediation) return "useMediation";
    if (member == &OrvaneSettings::useAnalytics) return "useAnalytics";
    return "useAttribution";
}

void readField(OrvaneSettings& s, const Member& member, const nlohmann::json& value,
               const std::string& file, const std::string& name,
               std::vector<ContentProblem>& problems) {
    std::visit(
        [&](auto pointer) {
            using Field = std::remove_reference_t<decltype(s.*pointer)>;
            // The choice has to be made at compile time: the visitor is built for both field
            // types, and assigning a text to a bool would not compile.
            if constexpr (std::is_same_v<Field, bool>) {
                // Values are not converted. A 1 where a switch is expected gives "expected true or
                // false, got number", and the field keeps its default.
                if (!value.is_boolean()) {
                    problems.push_back(
                        {file, name,
                         std::string("expected true or false, got ") + value.type_name()});
                    return;
                }
                s.*pointer = value.get<bool>();
            } else {
                if (!value.is_string()) {
                    problems.push_back(
                        {file, name, std::string("expected a text, got ") + value.type_name()});
                    return;
                }
                s.*pointer = value.get<std::string>();
            }
        },
        member);
}

void checkRequirements(const OrvaneSettings& s, const std::string& file,
                       std::vector<ContentProblem>& problems) {
    for (const Requirement& r : requirements()) {
        // Skips a rule whose switch has the other value. With useMediation false, an empty
        // AdnetandroidBannerAdUnitId gives "empty, but useMediation is false", while an empty
        // androidBannerAdUnitId goes unmentioned.
        if (s.*r.switchedOn != r.whenOn) continue;
        for (std::size_t i = 0; i < r.fields.size(); ++i) {
            if (!(s.*r.fields[i]).empty()) continue;
            problems.push_back({file, r.names[i],
                                fmt::format("empty, but {} is {}", switchName(r.switchedOn),
                                            r.whenOn ? "true" : "false")});
        }
    }
}

}  // namespace

std::filesystem::path OrvaneSettings::fileIn(const std::filesystem::path& contentRoot) {
    std::filesystem::path file(kName);
    // += joins the extension to the name without a separator, where / would start a new path
    // level.
    file += ".json";  // not string + ".json": GCC 12 warns falsely about that concatenation
    return contentRoot / "settings" / file;
}

std::filesystem::path OrvaneSettings::fileOf(Runtime& runtime) {
    // A file set in the source service wins over the one under the content root. Whether it exists
    // is left for read to find out.
    const auto& chosen = runtime.service<OrvaneSettingsSource>().file;
    return chosen ? *chosen : fileIn(runtime.scenes().contentRoot());
}

// Appends to `problems` and returns the settings as far as they were read, so the result is fit
// for use only if this call added no entry.
OrvaneSettings OrvaneSettings::read(const std::filesystem::path& path,
                                    std::vector<ContentProblem>& problems) {
    OrvaneSettings s;
    const std::string file = path.string();
    // A folder at this path is reported as missing too, since only a regular file passes.
    if (!std::filesystem::is_regular_file(path)) {
        problems.push_back({file, "", "the publisher settings file is missing"});
        return s;
    }
    nlohmann::json document;
    try {
        document = SceneLoader::parseFile(path);
    } catch (const SceneError& e) {
        // The parser's own problems are passed on as they are, so a syntax error reaches the log
        // by the same way as a wrong value.
        problems.insert(problems.end(), e.problems().begin(), e.problems().end());
        return s;
    }
    if (!document.is_object()) {
        problems.push_back({file, "", "expected a JSON object of settings"});
        return s;
    }
    // The caller's list may already hold entries, so the check after the loop compares counts
    // instead of asking whether the list is empty.
    const std::size_t before = problems.size();
    for (const auto& [name, value] : document.items()) {
        auto field = fields().find(name);
        if (field == fields().end()) {
            problems.push_back({file, name, "unknown setting \"" + name + "\""});
            // Going on with the next key lets one pass find the remaining mistakes as well.
            continue;
        }
        readField(s, field->second, value, file, name, problems);
    }
    // Runs only when the fields themselves read cleanly: one rejected for its type keeps its
    // default and could be reported a second time as empty. A key absent from the file is no
    // problem by itself; it counts only if a rule here finds its field empty.
    if (problems.size() == before) checkRequirements(s, file, problems);
    return s;
}

std::optional<OrvaneSettings> OrvaneSettings::load(Runtime& runtime) {
    std::vector<ContentProblem> problems;
    OrvaneSettings s = read(fileOf(runtime), problems);
    if (problems.empty()) return s;
    // Every set-up step loads the asset; one account of what is wrong with it is enough.
    if (bool& reported = runtime.service<SettingsReported>().done; !reported) {
        // `reported` is a reference to the service's flag, so this assignment outlasts the call,
        // and later failing loads return nothing without logging again.
        reported = true;
        for (const ContentProblem& p : problems)
            runtime.log().write(LogLevel::Error, "settings", p.text());
        runtime.log().write(LogLevel::Error, "settings",
                            "the publisher settings do not read: ads and analytics are off");
    }
    // The partly filled settings are dropped, so a caller gets either a fully checked set or none.
    return std::nullopt;
}

}  // namespace offroad
