/*
 * The SDK services imitate ads, mediation, sign-in and consent inside the runtime: settings decide
 * how a request ends, and running frames brings the answer. The first tests set outcomes directly,
 * start a request and check its callbacks before and after the latency. The later ones write a
 * settings file and check that it reaches the services, or that a bad file is reported by place
 * and changes nothing. Default latencies are not set in these tests, so the times they run for
 * depend on them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneError.h"
#include "engine/sdk/AdNetworkSdk.h"
#include "engine/sdk/ConsentSdk.h"
#include "engine/sdk/GameServices.h"
#include "engine/sdk/MediationSdk.h"
#include "engine/sdk/SdkSettingsFile.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void runSeconds(Runtime& rt, double seconds) {
    // Adding one half rounds to the nearest frame; a bare cast would drop a frame when the product
    // falls just below a whole number.
    rt.runFrames(static_cast<int>(seconds * 60 + 0.5), kFrame);
}

TEST(AdNetworkSdk, LoadsFollowTheirScheduleAndAnswerOnTheMainThreadAfterTheLatency) {
    Runtime rt;
    AdNetworkSdk& sdk = rt.service<AdNetworkSdk>();
    // The schedule has two outcomes for three loads: the first fails, the second succeeds, and the
    // third takes the last entry again.
    sdk.settings.interstitial.loads.outcomes = {false, true};
    std::vector<bool> answers;
    auto load = [&] {
        sdk.load(AdNetworkSdk::Format::Interstitial, "unit",
                 [&](auto ad, auto error) { answers.push_back(ad && !error); });
    };
    load();
    load();
    load();
    // 0.9 s is 54 frames and the next 0.2 s adds 12, so the answers are due between 0.9 and 1.1 s.
    // All three arrive in that span, so the loads wait side by side and not one after another.
    runSeconds(rt, 0.9);
    EXPECT_TRUE(answers.empty());
    runSeconds(rt, 0.2);
    EXPECT_EQ(answers, (std::vector<bool>{false, true, true})) << "the last outcome repeats";
}

TEST(AdNetworkSdk, ARewardedAdGrantsItsRewardOnlyWhenWatchedAndShowsOnce) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        Runtime rt;
        AdNetworkSdk& sdk = rt.service<AdNetworkSdk>();
        sdk.settings.watchRewardedToEnd = watched;
        std::shared_ptr<AdNetworkSdk::FullScreenAd> ad;
        sdk.load(AdNetworkSdk::Format::Rewarded, "unit", [&](auto loaded, auto) { ad = loaded; });
        runSeconds(rt, 1.1);
        ASSERT_TRUE(ad && ad->canShow());
        std::vector<std::string> events;
        // Set before show, so that the closing cannot be missed.
        ad->onClosed = [&] { events.push_back("closed"); };
        ad->show([&] { events.push_back("reward"); });
        // Showing uses the ad up at once, not when it closes.
        EXPECT_FALSE(ad->canShow());
        runSeconds(rt, 6);
        // The order matters too: the reward has to come before the closing.
        const std::vector<std::string> expected = watched
                                                      ? std::vector<std::string>{"reward", "closed"}
                                                      : std::vector<std::string>{"closed"};
        EXPECT_EQ(events, expected);
    }
}

TEST(MediationSdk, WithoutAKeyItNeverInitialisesAndItsLoadsFail) {
    Runtime rt;
    MediationSdk& sdk = rt.service<MediationSdk>();
    bool ready = false;
    sdk.onSdkInitialized = [&] { ready = true; };
    int failures = 0;
    sdk.interstitialEvents.loadFailed = [&](const auto&, const auto&) { ++failures; };
    sdk.initialize();
    // The failure is reported through the event set above, and must come once even though
    // initialisation never completes.
    sdk.load(MediationSdk::Format::Interstitial, "unit");
    runSeconds(rt, 3);
    EXPECT_FALSE(ready);
    EXPECT_EQ(failures, 1);
}

TEST(GameServices, SignInAnswersAfterTheLatencyAndCanFail) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        Runtime rt;
        GameServices& games = rt.service<GameServices>();
        games.settings.failSignIn = fails;
        // Empty means no answer yet, which a plain bool could not tell from a failed sign-in.
        std::optional<bool> answer;
        games.authenticate([&](bool ok) { answer = ok; });
        runSeconds(rt, 0.4);
        EXPECT_FALSE(answer);
        runSeconds(rt, 0.2);
        // An optional that is still empty equals neither true nor false, so this also checks that
        // an answer came.
        EXPECT_EQ(answer, !fails);
        EXPECT_EQ(games.isSignedIn(), !fails);
        EXPECT_EQ(games.showLeaderboard("career"), !fails);
    }
}

class SdkSettingsFileTest : public ::testing::Test {
  protected:
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // it is loaded.
    void write(const std::string& text) { std::ofstream(file) << text; }
    // One file a test: CTest runs them side by side.
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) /
        (std::string("offroad_sdk_") +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    Runtime rt;
};

TEST_F(SdkSettingsFileTest, SetsWhatItNamesAndKeepsTheRest) {
    // The text starts with a comment, which strict JSON forbids, so the reader has to accept it.
    write(R"({ // an outage of interstitials, a player who closes rewarded ads early
        "advertising": { "interstitial": { "loads": ["fail"] }, "watchRewardedToEnd": false },
        "mediation": { "rewarded": { "loads": ["fail", "ok"], "loadLatency": 0.5 } },
        "consent": { "failFormShow": true },
        "gameServices": { "failSignIn": true },
        "attribution": { "deepLink": { "is_first_session": "false" } } })");
    loadSdkSettings(rt, file);
    const auto& adnet = rt.service<AdNetworkSdk>().settings;
    // The list in the file replaces the default outcomes and is not added to them.
    EXPECT_EQ(adnet.interstitial.loads.outcomes, std::vector<bool>{false});
    EXPECT_FALSE(adnet.watchRewardedToEnd);
    // The file names no rewarded ads under "advertising", so their default stays, although those
    // under "mediation" change.
    EXPECT_EQ(adnet.rewarded.loads.outcomes, std::vector<bool>{true});
    const auto& mediation = rt.service<MediationSdk>().settings;
    EXPECT_EQ(mediation.rewarded.loads.outcomes, (std::vector<bool>{false, true}));
    EXPECT_DOUBLE_EQ(mediation.rewarded.loadLatencySeconds, 0.5);
    EXPECT_TRUE(rt.service<ConsentSdk>().settings.failFormShow);
    EXPECT_TRUE(rt.service<GameServices>().settings.failSignIn);
}

TEST_F(SdkSettingsFileTest, EveryProblemIsNamedWithItsPlaceAndNothingChanges) {
    // Each row holds exactly one mistake, as the test expects a single problem. An index in a path
    // points at the bad entry: "maybe" is second in its list, hence loads[1].
    const struct {
        const char* text;
        const char* where;
    } rows[] = {
        {R"({ "advertising": { "interstitial": { "loads": ["fail", "maybe"] } } })",
         "advertising.interstitial.loads[1]"},
        {R"({ "advertising": { "initLatency": -1 } })", "advertising.initLatency"},
        {R"({ "mediation": { "banner": { "failToOpen": true } } })", "mediation.banner.failToOpen"},
        {R"({ "consent": { "answeredAtShowing": 1.5 } })", "consent.answeredAtShowing"},
        {R"({ "gameServices": { "signedIn": "yes" } })", "gameServices.signedIn"},
        {R"({ "ads": {} })", "ads"},
        {R"([1])", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        write(row.text);
        try {
            loadSdkSettings(rt, file);
            ADD_FAILURE() << "no problem found";
        } catch (const SceneError& e) {
            ASSERT_EQ(e.problems().size(), 1u);
            EXPECT_EQ(e.problems()[0].file, file.string());
            EXPECT_EQ(e.problems()[0].where, row.where);
        }
        // In the first row "fail" is valid and comes before the bad entry, yet the default must
        // remain: the good part of a bad file is not applied either.
        EXPECT_EQ(rt.service<AdNetworkSdk>().settings.interstitial.loads.outcomes,
                  std::vector<bool>{true});
    }
}

}  // namespace
}  // namespace offroad
