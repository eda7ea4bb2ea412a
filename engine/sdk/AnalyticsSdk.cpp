/*
 * Turns the game's analytics calls into JSON records. The event methods choose the kind of event
 * and its fields; send stamps the time, appends the record to the output file if one is open, logs
 * it and keeps it in events_. initialize must come first, since send drops events until then.
 * setOutput may come before or after it, but the file gets only what is sent from then on.
 * Platform keys sit in sdkSettings and have no effect on sending.
 */
#include "engine/sdk/AnalyticsSdk.h"

#include <stdexcept>

#include "engine/scene/Runtime.h"

namespace offroad {

const char* toString(AnalyticsSdk::ProgressionStatus status) {
    switch (status) {
        case AnalyticsSdk::ProgressionStatus::Start:
            return "start";
        case AnalyticsSdk::ProgressionStatus::Complete:
            return "complete";
        case AnalyticsSdk::ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "unknown";
}

const char* toString(AnalyticsSdk::AdAction action) {
    switch (action) {
        case AnalyticsSdk::AdAction::Clicked:
            return "clicked";
        case AnalyticsSdk::AdAction::Show:
            return "show";
        case AnalyticsSdk::AdAction::FailedShow:
            return "failed show";
        case AnalyticsSdk::AdAction::RewardReceived:
            return "reward received";
        case AnalyticsSdk::AdAction::Request:
            return "request";
        case AnalyticsSdk::AdAction::Loaded:
            return "loaded";
    }
    return "unknown";
}

const char* toString(AnalyticsSdk::AdType type) {
    switch (type) {
        case AnalyticsSdk::AdType::Video:
            return "video";
        case AnalyticsSdk::AdType::RewardedVideo:
            return "rewarded video";
        case AnalyticsSdk::AdType::Playable:
            return "playable";
        case AnalyticsSdk::AdType::Interstitial:
            return "interstitial";
        case AnalyticsSdk::AdType::OfferWall:
            return "offer wall";
        case AnalyticsSdk::AdType::Banner:
            return "banner";
    }
    return "unknown";
}

// Both keys must be non-empty. The registered flags are not consulted, so keys written straight
// into the settings count as well.
bool AnalyticsSdk::SdkSettings::hasKeys(Platform platform) const {
    const Keys& k = platform == Platform::Android ? android : ios;
    return !k.gameKey.empty() && !k.secretKey.empty();
}

AnalyticsSdk::AnalyticsSdk(Runtime& runtime) : runtime_(runtime) {}

namespace {
const char* platformName(AnalyticsSdk::Platform platform) {
    return platform == AnalyticsSdk::Platform::Android ? "android" : "ios";
}
}  // namespace

// Replaces the keys and the flag of one platform together and leaves the other platform's alone.
void AnalyticsSdk::setKeys(Platform platform, SdkSettings::Keys keys, bool registered) {
    const bool android = platform == Platform::Android;
    (android ? sdkSettings.android : sdkSettings.ios) = std::move(keys);
    (android ? sdkSettings.androidRegistered : sdkSettings.iosRegistered) = registered;
}

void AnalyticsSdk::setOutput(const std::filesystem::path& file) {
    // Opened as a local stream first, so a failure throws while the current output stays in use.
    // Append mode keeps what the file already holds.
    std::ofstream out(file, std::ios::app);
    if (!out) throw std::runtime_error("cannot write the analytics file " + file.string());
    out_ = std::move(out);
}

void AnalyticsSdk::initialize() {
    if (initialized_) return;
    // Set before send, which would otherwise drop the session start. Repeated calls return above,
    // so a session starts once.
    initialized_ = true;
    runtime_.log().event("sdk", "analytics sdk: initialize");
    // An explicit empty object, because plain empty braces would make the fields a JSON null.
    send("session start", nlohmann::json::object());
}

void AnalyticsSdk::setCustomId(const std::string& id) {
    // The log tells only whether the id was empty; the id itself is neither stored nor attached to
    // events.
    runtime_.log().event(
        "sdk", "analytics sdk: custom user id set" + std::string(id.empty() ? " (empty)" : ""));
}

void AnalyticsSdk::designEvent(const std::string& id) {
    send("design", {{"id", id}});
}

void AnalyticsSdk::designEvent(const std::string& id, double value) {
    send("design", {{"id", id}, {"value", value}});
}

void AnalyticsSdk::adEvent(AdAction action, AdType type, const std::string& network,
                           const std::string& placement) {
    send("ad", {{"action", toString(action)},
                {"type", toString(type)},
                {"network", network},
                {"placement", placement}});
}

void AnalyticsSdk::progressionEvent(ProgressionStatus status, const std::string& level) {
    send("progression", {{"status", toString(status)}, {"level", level}});
}

void AnalyticsSdk::registerPlatform(Platform platform, const std::string& gameKey,
                                    const std::string& secretKey) {
    setKeys(platform, {gameKey, secretKey}, true);
    runtime_.log().event(
        "sdk", std::string("analytics sdk: keys registered for ") + platformName(platform));
}

// Clearing the keys makes hasKeys false for this platform again. Events are still accepted, as
// send checks only initialized_.
void AnalyticsSdk::removePlatform(Platform platform) {
    setKeys(platform, {}, false);
    runtime_.log().event("sdk",
                         std::string("analytics sdk: platform removed: ") + platformName(platform));
}

// The SDK drops what it is given before it has been initialised, as the real one does.
void AnalyticsSdk::send(std::string name, nlohmann::json fields) {
    if (!initialized_) {
        runtime_.log().write(LogLevel::Warning, "sdk",
                             "analytics sdk: " + name + " event before initialise, dropped");
        return;
    }
    nlohmann::json line = {{"time", runtime_.clock().preciseUnscaledTime()},
                           {"name", std::move(name)},
                           {"fields", std::move(fields)}};
    if (out_.is_open()) {
        // An indent of -1 puts the whole record on one line, and line breaks inside strings are
        // escaped, so one line is one event.
        out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // Flushed after each event, so a run that ends abruptly leaves its earlier events in the
        // file.
        out_.flush();
    }
    runtime_.log().event("analytics",
                         line["name"].get<std::string>() + " " + line["fields"].dump());
    // Moved only here, because the file and the log above both read the record.
    events_.push_back(std::move(line));
}

}  // namespace offroad
