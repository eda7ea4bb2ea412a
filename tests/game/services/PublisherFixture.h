#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/services/AdsManager.h"
#include "game/services/OrvaneManager.h"
#include "game/services/OrvaneMediation.h"

namespace offroad::test {

// Every log line with the real time it was written at.
struct TimedSink final : LogSink {
    explicit TimedSink(const Clock& clock) : clock(clock) {}
    void write(const LogRecord& record) override {
        lines.push_back({clock.preciseUnscaledTime(), record});
    }
    // The times of the lines that hold `text`.
    std::vector<double> timesOf(const std::string& text) const {
        std::vector<double> times;
        for (const auto& [at, record] : lines)
            if (record.text.find(text) != std::string::npos) times.push_back(at);
        return times;
    }
    bool has(const std::string& text) const { return !timesOf(text).empty(); }
    int errors() const {
        int n = 0;
        for (const auto& line : lines)
            n += line.second.level == LogLevel::Error;
        return n;
    }

    const Clock& clock;
    std::vector<std::pair<double, LogRecord>> lines;
};

// Placeholder publisher settings whose every key and identifier is a distinct text, so a test
// can look for any of them where they must not appear.
inline nlohmann::json publisherSettings(bool useMediation) {
    nlohmann::json s = {{"useMediation", useMediation},
                        {"useAnalytics", true},
                        {"useAttribution", true},
                        {"attributionApiKey", "ATTRKEY01"},
                        {"analyticsAndroidGameKey", "agk01"},
                        {"analyticsAndroidSecretKey", "ask01"},
                        {"analyticsIosGameKey", "igk01"},
                        {"analyticsIosSecretKey", "isk01"},
                        {"mediationSdkKey", "medkey01"}};
    for (const char* format : {"Interstitial", "Rewarded", "Banner", "Appopen"}) {
        s[std::string("Adnetandroid") + format + "AdUnitId"] = std::string("adnet-unit-") + format;
        s[std::string("android") + format + "AdUnitId"] = std::string("med-unit-") + format;
    }
    return s;
}

// A run's publisher glue on its own: a content folder holding only the settings asset, and a
// persistent object carrying the ad manager (with its overlay) and the front's host.
// Its members are public so that a table test can make one run per row.
class PublisherTest : public ::testing::Test {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    PublisherTest() : sink(rt.clock()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::path(::testing::TempDir()) /
               (std::string("offroad_publisher_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "settings");
        rt.scenes().setContentRoot(root);
        rt.log().addSink(&sink);
    }
    void TestBody() override {}
    ~PublisherTest() override { std::filesystem::remove_all(root); }

    void writeSettingsText(const std::string& text) {
        std::ofstream(root / "settings" / "OrvaneSettings.json") << text;
    }
    void writeSettings(const nlohmann::json& settings) { writeSettingsText(settings.dump(2)); }

    // Makes the host and the ad manager and plays the first frame, which starts the back-end.
    void startPublisher() {
        GameObject& host = rt.createObject("Publisher");
        waiting = &rt.createObject("Waiting", &host.transform());
        waiting->setActive(false);
        ads = &host.addComponent<AdsManager>();
        ads->waiting = waiting;
        manager = &host.addComponent<OrvaneManager>();
        rt.frame(kFrame);
    }
    OrvaneMediation& front() { return *OrvaneMediation::current(); }

    void runSeconds(double seconds) {
        const double until = rt.clock().preciseUnscaledTime() + seconds - 1e-6;
        while (rt.clock().preciseUnscaledTime() < until)
            rt.frame(kFrame);
    }
    // Asks the front for an ad and keeps every state it delivers.
    void showAd(bool isReward) {
        front().ShowAd(isReward, [this](AdState state) { delivered.push_back(state); });
    }

    Runtime rt;
    TimedSink sink;
    std::filesystem::path root;
    AdsManager* ads = nullptr;
    OrvaneManager* manager = nullptr;
    GameObject* waiting = nullptr;
    std::vector<AdState> delivered;
};

}  // namespace offroad::test
