/*
 * Follows analytics from the game's calls to the events recorded by the SDK, and on to the file
 * written by a whole run. The fixture initialises the SDK first, since events sent before that are
 * dropped, and reads the fields of the newest event. Progression events take a longer way, through
 * a static queue that a component empties at a fixed rate. Separate tests cover start-up from the
 * settings file, the link button and the absence of settings values from the output.
 */
#include "game/services/OrvaneAnalytics.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/CommandLine.h"
#include "engine/platform/UrlOpener.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/AttributionSdk.h"
#include "game/services/LevelAnalytics.h"
#include "game/services/UrlButton.h"
#include "tests/game/services/PublisherFixture.h"

namespace offroad {
namespace {

class AnalyticsTest : public ::testing::Test {
  protected:
    AnalyticsTest() : sdk(rt.service<AnalyticsSdk>()) {
        sdk.initialize();
        // The queue is static and outlives the runtime, so it is emptied before and after each
        // test; entries left over would be sent in the next one.
        LevelAnalytics::v_LevelsProgressions.clear();
    }
    ~AnalyticsTest() override { LevelAnalytics::v_LevelsProgressions.clear(); }
    // Needs at least one recorded event, since back() on an empty list is undefined.
    const nlohmann::json& lastFields() const { return sdk.events().back()["fields"]; }

    Runtime rt;
    AnalyticsSdk& sdk;
};

TEST_F(AnalyticsTest, DesignEventsJoinATextValueToTheirIdentifier) {
    // A value that is a number as a whole is sent as a number beside the identifier, so "12.5"
    // becomes 12.5. Other text is joined to the identifier with a colon, and "3 laps" counts as
    // text although it starts with a digit. An empty value adds no colon.
    const struct {
        const char* id;
        const char* value;
        const char* sentId;
        std::optional<double> sentValue;
    } rows[] = {
        {"Interstitial", "Dismissed", "Interstitial:Dismissed", std::nullopt},
        {"Speed", "12.5", "Speed", 12.5},
        {"Rewarded", "", "Rewarded", std::nullopt},
        {"Rewarded", "succeeded", "Rewarded:succeeded", std::nullopt},
        {"Count", "3 laps", "Count:3 laps", std::nullopt},
        {"", "", "", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " / " + row.value);
        OrvaneAnalytics::NewDesignEvent(rt, row.id, row.value);
        EXPECT_EQ(lastFields()["id"], row.sentId);
        if (row.sentValue)
            EXPECT_DOUBLE_EQ(lastFields()["value"].get<double>(), *row.sentValue);
        else
            EXPECT_FALSE(lastFields().contains("value"));
    }
}

TEST_F(AnalyticsTest, AdEventsNameTheMediationNetworkAndNoPlacement) {
    OrvaneAnalytics::NewAdEvent(rt, AnalyticsSdk::AdAction::Show, AnalyticsSdk::AdType::Banner);
    EXPECT_EQ(lastFields(), nlohmann::json({{"action", "show"},
                                            {"type", "banner"},
                                            {"network", "Mediation"},
                                            {"placement", "null"}}));
}

TEST_F(AnalyticsTest, TheProgressionQueueGoesOutInOrderOnTheFirstFrameAfterTheRate) {
    // Frames of 1/8 s add up exactly: 0.5 s after four, more than 0.5 s after five.
    constexpr float kEighth = 0.125f;
    GameObject& host = rt.createObject("Analytics");
    host.addComponent<LevelAnalytics>();
    // Counts every progression event since the start of the test, so the checks below compare
    // against the count taken before each round.
    auto progressions = [this] {
        return std::count_if(sdk.events().begin(), sdk.events().end(),
                             [](const auto& e) { return e["name"] == "progression"; });
    };
    // Five frames make 0.625 s, which passes the rate with nothing queued. The timer has to start
    // again from zero here: if the extra 0.125 s were carried over, the fourth frame of the next
    // round would reach 0.625 s and send too early.
    rt.runFrames(5, kEighth);
    EXPECT_EQ(progressions(), 0) << "an empty queue sends nothing";
    // The second round shows that the timer also restarts after a pass that did send something.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        LevelAnalytics::AddProgression({ProgressionStatus::StartLevel, "Level2"});
        LevelAnalytics::AddProgression({ProgressionStatus::Completed, "Level2"});
        const auto before = progressions();
        rt.runFrames(4, kEighth);
        EXPECT_EQ(progressions(), before) << "exactly the rate is not yet more than it";
        rt.runFrames(1, kEighth);
        // Stops the test on a wrong count, because the next lines index the last two events. Both
        // entries leave in the same frame, the oldest first.
        ASSERT_EQ(progressions(), before + 2);
        const auto& events = sdk.events();
        EXPECT_EQ(events[events.size() - 2]["fields"]["status"], "start");
        EXPECT_EQ(events.back()["fields"]["status"], "complete");
        EXPECT_TRUE(LevelAnalytics::v_LevelsProgressions.empty());
    }
}

TEST(AnalyticsSdkStandIn, DropsEventsBeforeItIsInitialised) {
    Runtime rt;
    AnalyticsSdk& sdk = rt.service<AnalyticsSdk>();
    sdk.designEvent("Early");
    EXPECT_TRUE(sdk.events().empty());
}

TEST(UrlButton, ReportsAnEmptyDesignEventAndOpensItsPage) {
    Runtime rt;
    rt.service<AnalyticsSdk>().initialize();
    GameObject& o = rt.createObject("Link");
    auto& button = o.addComponent<UrlButton>();
    button.url = "https://www.example.com/privacy";
    button.OpenURL();
    // The event is sent with an empty identifier, so it is still recorded and not skipped.
    EXPECT_EQ(rt.service<AnalyticsSdk>().events().back()["fields"]["id"], "");
    ASSERT_EQ(rt.service<UrlOpener>().requests().size(), 1u);
    EXPECT_EQ(rt.service<UrlOpener>().requests()[0].target, "https://www.example.com/privacy");
}

TEST(OrvaneAnalyticsStartUp, StartsAttributionAndAnalyticsFromTheSettings) {
    test::PublisherTest t;
    t.writeSettings(test::publisherSettings(false));
    // The SDK's scene object has to exist before the component starts; the next test leaves it out
    // and gets an error instead of an initialised SDK.
    t.rt.createObject(AnalyticsSdk::kSceneObjectName);
    t.rt.createObject("Glue").addComponent<OrvaneAnalytics>();
    t.runSeconds(2);
    AnalyticsSdk& sdk = t.rt.service<AnalyticsSdk>();
    EXPECT_TRUE(sdk.initialized());
    EXPECT_TRUE(sdk.sdkSettings.androidRegistered);
    EXPECT_FALSE(sdk.sdkSettings.infoLogBuild);
    EXPECT_TRUE(t.rt.service<AttributionSdk>().connected());
    EXPECT_TRUE(AttributionHelpers::isFirstSession);
}

TEST(OrvaneAnalyticsStartUp, WithoutTheSdksSceneObjectItIsAnError) {
    test::PublisherTest t;
    t.writeSettings(test::publisherSettings(false));
    t.rt.createObject("Glue").addComponent<OrvaneAnalytics>();
    t.runSeconds(0.1);
    EXPECT_TRUE(t.sink.has("\"AnalyticsSdk\" is missing"));
    EXPECT_FALSE(t.rt.service<AnalyticsSdk>().initialized());
}

// A whole run of the game writes its analytics as JSON lines, and no key or identifier of the
// publisher settings reaches the analytics file or the event log.
TEST(AnalyticsFile, EveryLineIsJsonAndNoneHoldsASecret) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "offroad_analytics.jsonl";
    // A file left by an earlier run could otherwise supply lines that this run did not write.
    std::filesystem::remove(file);
    const std::vector<std::string> args = {"offroad", "run",         "--fresh",    "--seconds",
                                           "40",      "--analytics", file.string()};
    // The pointers refer to the strings in args, so args must stay alive and unchanged until the
    // command line has run.
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    ASSERT_EQ(runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();

    std::vector<std::string> secrets;
    // The last two arguments make a syntax error throw and let the parser accept comments in the
    // file.
    const auto settings = nlohmann::json::parse(
        std::ifstream(std::filesystem::path(OFFROAD_CONTENT_DIR) / "settings/OrvaneSettings.json"),
        nullptr, true, true);
    for (const auto& [name, value] : settings.items()) {
        // Texts of three characters or fewer are left out because they could turn up in a line by
        // chance. The version is left out by name as it is neither a key nor an identifier.
        if (value.is_string() && value.get<std::string>().size() > 3 && name != "version")
            secrets.push_back(value.get<std::string>());
    }
    std::ifstream in(file);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        const auto event = nlohmann::json::parse(line);
        EXPECT_TRUE(event["time"].is_number());
        EXPECT_TRUE(event["name"].is_string());
        EXPECT_TRUE(event["fields"].is_object());
        // Searches the raw line rather than chosen fields, so a value is found wherever in the
        // event it appears.
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.find(secret), std::string::npos) << secret;
    }
    // Without a minimum count, an empty file would pass the loop above with nothing checked.
    EXPECT_GT(lines, 2);
    for (const std::string& secret : secrets)
        EXPECT_EQ(out.str().find(secret), std::string::npos) << secret << " in the event log";
}

}  // namespace
}  // namespace offroad
