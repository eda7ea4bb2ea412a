#include "engine/sdk/SdkSettingsFile.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/sdk/AdNetworkSdk.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/ConsentSdk.h"
#include "engine/sdk/GameServices.h"
#include "engine/sdk/MediationSdk.h"

namespace offroad {

using nlohmann::json;

namespace {

// Reads the members of one JSON object into fields, each named once with its reader; unknown
// members and values of the wrong kind are problems at their path.
class ObjectReader {
  public:
    ObjectReader(std::string file, std::vector<ContentProblem>& problems)
        : file_(std::move(file)), problems_(problems) {}

    using Member = std::function<void(const json&, const std::string& where)>;

    // The walk follows the document and not the table, so a member left out never reaches its
    // reader and its field keeps its value. Problems are collected, not thrown, so one pass
    // reports them all.
    void read(const json& object, const std::string& where,
              const std::map<std::string, Member>& members) {
        if (!object.is_object()) {
            problem(where, "expected an object");
            return;
        }
        for (const auto& [key, value] : object.items()) {
            // The root has an empty path, which avoids a leading dot: \"advertising\", then
            // \"advertising.interstitial\", then \"advertising.interstitial.loads\".
            const std::string at = where.empty() ? key : where + "." + key;
            auto member = members.find(key);
            if (member == members.end()) {
                problem(at, "unknown setting \"" + key + "\"");
                continue;
            }
            member->second(value, at);
        }
    }

    // Like the other reader makers, this returns a function holding references to the reader and
    // the field, so both must outlive the read. Whole numbers pass too: 5 is stored as 5.0.
    Member seconds(double& to) {
        return [this, &to](const json& v, const std::string& at) {
            if (!v.is_number() || v.get<double>() < 0)
                return problem(at, "expected seconds (0 or more)");
            to = v.get<double>();
        };
    }
    // Only a JSON boolean is taken; 0, 1 or the text \"true\" is a problem.
    Member flag(bool& to) {
        return [this, &to](const json& v, const std::string& at) {
            if (!v.is_boolean()) return problem(at, "expected true or false");
            to = v.get<bool>();
        };
    }
    Member count(int& to) {
        return [this, &to](const json& v, const std::string& at) {
            // The JSON type decides, not the value: 2 is accepted, while 2.0 is a floating-point
            // number and is refused.
            if (!v.is_number_integer() || v.get<int>() < 0)
                return problem(at, "expected a whole number (0 or more)");
            to = v.get<int>();
        };
    }
    Member schedule(LoadSchedule& to) {
        return [this, &to](const json& v, const std::string& at) {
            // An empty list is refused because it names no outcome to repeat.
            if (!v.is_array() || v.empty())
                return problem(at, "expected a list of \"ok\" and \"fail\"");
            std::vector<bool> outcomes;
            for (std::size_t i = 0; i < v.size(); ++i) {
                // An entry that is not a text equals neither word, so this catches wrong types as
                // well. The path names the entry, as in \"loads[1]\".
                if (v[i] != "ok" && v[i] != "fail")
                    return problem(at + "[" + std::to_string(i) + "]",
                                   "expected \"ok\" or \"fail\"");
                outcomes.push_back(v[i] == "ok");
            }
            // Assigned only after every entry has passed, so [\"fail\", \"ok\"] becomes {false,
            // true} as a whole. The count of loads taken is not reset: after three loads, a new
            // list of two answers with its last entry at once.
            to.outcomes = std::move(outcomes);
        };
    }
    Member texts(std::map<std::string, std::string>& to) {
        return [this, &to](const json& v, const std::string& at) {
            if (!v.is_object()) return problem(at, "expected an object of texts");
            std::map<std::string, std::string> read;
            for (const auto& [key, text] : v.items()) {
                if (!text.is_string()) return problem(at + "." + key, "expected a text");
                read[key] = text.get<std::string>();
            }
            // Replaces the whole map instead of merging into it, so keys from before are dropped
            // and an empty object clears it.
            to = std::move(read);
        };
    }
    // The closure owns the nested table, since the map it was built from is gone by the time the
    // reader runs. Calling read again with the joined path lets objects nest to any depth.
    Member object(std::map<std::string, Member> members) {
        return [this, members = std::move(members)](const json& v, const std::string& at) {
            read(v, at, members);
        };
    }

  private:
    void problem(const std::string& where, std::string reason) {
        problems_.push_back({file_, where, std::move(reason)});
    }

    std::string file_;
    // Belongs to the caller, who checks it once the reading is done.
    std::vector<ContentProblem>& problems_;
};

using Members = std::map<std::string, ObjectReader::Member>;

// The keys are the spelling used in the file and differ from the field names, as with
// \"loadLatency\" for loadLatencySeconds. A new field stays unknown to the file until it is listed
// here.
Members advertisingFormat(ObjectReader& r, AdNetworkSdk::FormatSettings& f) {
    return {{"loads", r.schedule(f.loads)},
            {"loadLatency", r.seconds(f.loadLatencySeconds)},
            {"failToOpen", r.flag(f.failToOpen)},
            {"neverCloses", r.flag(f.neverCloses)},
            {"throwOnShow", r.flag(f.throwOnShow)}};
}

Members mediationFormat(ObjectReader& r, MediationSdk::FormatSettings& f) {
    return {{"loads", r.schedule(f.loads)},
            {"loadLatency", r.seconds(f.loadLatencySeconds)},
            {"failToDisplay", r.flag(f.failToDisplay)},
            {"neverHides", r.flag(f.neverHides)},
            {"throwOnShow", r.flag(f.throwOnShow)}};
}

// The members both ad SDKs share: their formats and how a shown ad plays.
template <class Settings, class FormatMembers>
Members adSdk(ObjectReader& r, Settings& s, FormatMembers formatMembers) {
    // A template, because the two Settings types are separate but name these fields alike. What
    // differs per format comes from formatMembers, called once for each format so that each table
    // is bound to its own fields.
    return {{"initLatency", r.seconds(s.initLatencySeconds)},
            {"adSeconds", r.seconds(s.adSeconds)},
            {"watchRewardedToEnd", r.flag(s.watchRewardedToEnd)},
            {"closeEarlySeconds", r.seconds(s.closeEarlySeconds)},
            {"interstitial", r.object(formatMembers(r, s.interstitial))},
            {"rewarded", r.object(formatMembers(r, s.rewarded))},
            {"appOpen", r.object(formatMembers(r, s.appOpen))},
            {"banner", r.object(formatMembers(r, s.banner))}};
}

}  // namespace

void loadSdkSettings(Runtime& runtime, const std::filesystem::path& file) {
    const json document = SceneLoader::parseFile(file);
    // Read into copies, so a file with a problem changes nothing.
    AdNetworkSdk::Settings advertising = runtime.service<AdNetworkSdk>().settings;
    // Starting from the current values, not from fresh ones, keeps what was set earlier for every
    // member the file leaves out.
    MediationSdk::Settings mediation = runtime.service<MediationSdk>().settings;
    ConsentSdk::Settings consent = runtime.service<ConsentSdk>().settings;
    GameServices::Settings games = runtime.service<GameServices>().settings;
    AttributionSdk::Settings attribution = runtime.service<AttributionSdk>().settings;

    std::vector<ContentProblem> problems;
    ObjectReader r(file.string(), problems);
    // The tables are bound to the local copies above, which live until the function returns. The
    // empty path marks the root of the document.
    r.read(document, "",
           {{"advertising", r.object(adSdk(r, advertising, advertisingFormat))},
            {"mediation", r.object(adSdk(r, mediation, mediationFormat))},
            {"consent", r.object({{"latency", r.seconds(consent.latencySeconds)},
                                  {"consentRequired", r.flag(consent.consentRequired)},
                                  {"formAvailable", r.flag(consent.formAvailable)},
                                  {"answeredAtShowing", r.count(consent.answeredAtShowing)},
                                  {"formSeconds", r.seconds(consent.formSeconds)},
                                  {"failUpdate", r.flag(consent.failUpdate)},
                                  {"failFormLoad", r.flag(consent.failFormLoad)},
                                  {"failFormShow", r.flag(consent.failFormShow)}})},
            {"gameServices", r.object({{"signedIn", r.flag(games.signedIn)},
                                       {"latency", r.seconds(games.latencySeconds)},
                                       {"failSignIn", r.flag(games.failSignIn)},
                                       {"failReports", r.flag(games.failReports)}})},
            {"attribution", r.object({{"latency", r.seconds(attribution.latencySeconds)},
                                      {"failConnect", r.flag(attribution.failConnect)},
                                      {"deepLink", r.texts(attribution.deepLink)}})}});
    // Tested after the whole document has been read, so the error carries the problems of all
    // sections together.
    if (!problems.empty()) throw SceneError(std::move(problems));
    // From here on nothing is left to check, and the five copies replace the live settings
    // together.
    runtime.service<AdNetworkSdk>().settings = advertising;
    runtime.service<MediationSdk>().settings = mediation;
    runtime.service<ConsentSdk>().settings = consent;
    runtime.service<GameServices>().settings = games;
    runtime.service<AttributionSdk>().settings = attribution;
}

}  // namespace offroad
