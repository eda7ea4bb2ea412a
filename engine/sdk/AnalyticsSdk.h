#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/Service.h"

namespace offroad {

class Runtime;

// Stand-in for an analytics SDK. Events sent after initialisation are kept and, once an output
// file is set, appended to it as JSON lines, one event a line:
//   {"time": 12.5, "name": "design", "fields": {"id": "Interstitial:Dismissed"}}
// so a run's events can be read with standard tools. Game keys and secret keys are taken into
// the SDK's settings but never written anywhere.
class AnalyticsSdk final : public Service {
  public:
    // The SDK's own enumerations, passed through as the game gives them.
    enum class ProgressionStatus { Start, Complete, Fail };
    enum class AdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
    enum class AdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };
    enum class Platform { Android, Ios };

    // The SDK's settings object.
    struct SdkSettings {
        bool infoLogBuild = true;
        bool verboseLogBuild = true;
        bool hasKeys(Platform platform) const;
        struct Keys {
            std::string gameKey, secretKey;
        } android, ios;
        bool androidRegistered = false, iosRegistered = false;
    };
    // The name of the SDK's own scene object, which its start-up expects in the scene.
    static constexpr const char* kSceneObjectName = "AnalyticsSdk";

    explicit AnalyticsSdk(Runtime& runtime);

    SdkSettings sdkSettings;

    // Appends to `file` from now on (the folder must exist). Throws std::runtime_error naming
    // the file when it cannot be opened.
    void setOutput(const std::filesystem::path& file);

    void initialize();
    bool initialized() const { return initialized_; }
    void setCustomId(const std::string& id);
    void designEvent(const std::string& id);
    void designEvent(const std::string& id, double value);
    void adEvent(AdAction action, AdType type, const std::string& network,
                 const std::string& placement);
    void progressionEvent(ProgressionStatus status, const std::string& level);
    void registerPlatform(Platform platform, const std::string& gameKey,
                          const std::string& secretKey);
    void removePlatform(Platform platform);

    // Every event sent after initialisation, as written.
    const std::vector<nlohmann::json>& events() const { return events_; }

  private:
    void send(std::string name, nlohmann::json fields);
    void setKeys(Platform platform, SdkSettings::Keys keys, bool registered);

    Runtime& runtime_;
    bool initialized_ = false;
    std::ofstream out_;
    std::vector<nlohmann::json> events_;
};

const char* toString(AnalyticsSdk::ProgressionStatus status);
const char* toString(AnalyticsSdk::AdAction action);
const char* toString(AnalyticsSdk::AdType type);

}  // namespace offroad
