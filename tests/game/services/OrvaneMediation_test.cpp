#include "game/services/OrvaneMediation.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/platform/PreferencesStore.h"
#include "engine/sdk/AdNetworkSdk.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/MediationSdk.h"
#include "game/services/MediationBackEnd.h"
#include "tests/game/services/PublisherFixture.h"

namespace offroad {
namespace {

using test::publisherSettings;

// Times between consecutive entries, rounded to frames.
std::vector<double> gaps(const std::vector<double>& times) {
    // Fewer than two times give an empty result. Starting at 1 also avoids size() - 1, which would
    // wrap round for an empty list.
    std::vector<double> out;
    for (std::size_t i = 1; i < times.size(); ++i)
        out.push_back(times[i] - times[i - 1]);
    return out;
}

// Extra gaps at the end are ignored, since a test may run on past the part it checks. The size
// check comes first because the loop indexes by the expected length.
void expectGaps(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_GE(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i], expected[i], 0.05);
    }
}

// Both back-ends, each over its SDK stand-in, with one-second loads and five-second ads.
class FrontTest : public test::PublisherTest, public ::testing::WithParamInterface<bool> {
  protected:
    bool mediation() const { return GetParam(); }

    // The load and show settings of one format on the SDK this back-end uses.
    void setFormat(const std::string& format, std::vector<bool> loads, bool neverEnds = false) {
        if (mediation()) {
            auto& s = rt.service<MediationSdk>().settings;
            auto& f = format == "interstitial" ? s.interstitial : s.rewarded;
            f.loads.outcomes = std::move(loads);
            f.neverHides = neverEnds;
        } else {
            auto& s = rt.service<AdNetworkSdk>().settings;
            auto& f = format == "interstitial" ? s.interstitial : s.rewarded;
            f.loads.outcomes = std::move(loads);
            f.neverCloses = neverEnds;
        }
    }
    // Sets both SDKs, which is harmless because the settings start just one of the back-ends.
    void watchRewardedToEnd(bool watch) {
        rt.service<MediationSdk>().settings.watchRewardedToEnd = watch;
        rt.service<AdNetworkSdk>().settings.watchRewardedToEnd = watch;
    }
    void start() {
        writeSettings(publisherSettings(mediation()));
        startPublisher();
        runSeconds(4);  // initialised, first loads done
    }
    const char* loadLine() const {
        return mediation() ? "mediation sdk: load interstitial"
                           : "advertising sdk: load interstitial";
    }
};

INSTANTIATE_TEST_SUITE_P(BackEnds, FrontTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Mediation" : "Advertising"; });

TEST_P(FrontTest, TheChosenBackEndStartsAndLoadsEveryFormat) {
    start();
    EXPECT_EQ(front().usesMediation(), mediation());
    EXPECT_EQ(front().isAdnetInitialized, !mediation());
    EXPECT_TRUE(front().HasInterstitial());
    EXPECT_TRUE(front().IsRewardedAdReady());
    EXPECT_TRUE(sink.has("AdsManager :: Init"));
    EXPECT_EQ(sink.errors(), 0);
}

TEST_P(FrontTest, AnInterstitialWithNoneReadyFailsAtOnce) {
    // Must come before start(), as the first load happens during start-up.
    setFormat("interstitial", {false});
    start();
    showAd(false);
    EXPECT_EQ(delivered, std::vector<AdState>{AdState::failed});
}

TEST_P(FrontTest, AShownInterstitialSucceedsWhenItCloses) {
    start();
    showAd(false);
    EXPECT_TRUE(delivered.empty());
    runSeconds(6);
    EXPECT_EQ(delivered, std::vector<AdState>{AdState::succeeded});
}

TEST_P(FrontTest, ARewardedAdGivesItsRewardOnlyWhenWatchedToTheEnd) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        delivered.clear();
        watchRewardedToEnd(watched);
        // Both passes share one fixture, so the publisher is started in the first pass alone. The
        // second pass then shows that an unfinished ad does not inherit the reward of the one
        // before.
        if (!OrvaneMediation::current()) start();
        runSeconds(4);  // the next rewarded ad has loaded
        showAd(true);
        EXPECT_TRUE(delivered.empty()) << "the start of the show is not an end state";
        runSeconds(6);
        EXPECT_EQ(delivered, std::vector<AdState>{watched ? AdState::rewarded : AdState::failed});
        // The flag has to be down again after each show, or the next ad could count as watched.
        EXPECT_FALSE(front().collected);
    }
}

TEST_P(FrontTest, AShowTheBackEndNeverEndsIsAnsweredFailedAfterTheTimeOut) {
    // The load succeeds, so the show does begin, but no close arrives from the SDK.
    setFormat("interstitial", {true}, true);
    start();
    showAd(false);
    // One second before the limit there is no answer yet; two more seconds lead to one second past
    // it, when the failure must have arrived.
    runSeconds(OrvaneMediation::kShowTimeoutSeconds - 1);
    EXPECT_TRUE(delivered.empty());
    runSeconds(2);
    EXPECT_EQ(delivered, std::vector<AdState>{AdState::failed});
}

TEST_P(FrontTest, AShowThatRaisesIsAnsweredFailedReportedAndRaisedAgain) {
    rt.service<AdNetworkSdk>().settings.interstitial.throwOnShow = true;
    rt.service<MediationSdk>().settings.interstitial.throwOnShow = true;
    rt.service<AnalyticsSdk>().initialize();
    start();
    // The caller gets both the failed answer and the exception, so code that waits for the
    // callback is not left hanging.
    EXPECT_THROW(showAd(false), std::runtime_error);
    EXPECT_EQ(delivered, std::vector<AdState>{AdState::failed});
    EXPECT_EQ(rt.service<AnalyticsSdk>().events().back()["fields"]["id"],
              "Error:UserQuitBeforeEndingAd");

    // Through the ad manager: the overlay goes, the caller's action runs, the error is logged.
    runSeconds(AdsManager::timer - rt.clock().unscaledTime() + 0.1);
    int actions = 0;
    ads->ShowInterstitialTimer([&] { ++actions; });
    // The request goes through a wait with an overlay before the show, so the action is checked
    // after about three seconds.
    runSeconds(3.1);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(waiting->activeSelf());
    EXPECT_TRUE(sink.has("could not be shown"));
}

TEST_P(FrontTest, ALateSecondAnswerFromTheBackEndIsIgnored) {
    start();
    showAd(false);
    runSeconds(6);
    // The close has already answered this request, so a second answer would run the caller's
    // callback twice.
    front().deliverInterstitial("fail");  // as a confused SDK would, after the close
    EXPECT_EQ(delivered, std::vector<AdState>{AdState::succeeded});
}

TEST_P(FrontTest, AppOpenAttemptsGoThroughUntilOneIsShownThenFollowTheClock) {
    // Hold the loads back, so the start-up attempts find nothing to show.
    rt.service<AdNetworkSdk>().settings.appOpen.loads.outcomes = {false};
    rt.service<MediationSdk>().settings.appOpen.loads.outcomes = {false};
    start();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt moves the clock to its own time plus MaxTime. The second comes a second
        // later, well before the clock is due, and still moves it, which proves that it was not
        // skipped.
        const float now = rt.clock().unscaledTime();
        front().showAppOpen();
        EXPECT_NEAR(AdsManager::timer, now + AdsManager::MaxTime, 1e-3)
            << "without a shown app-open ad every attempt goes through";
        runSeconds(1);
    }
    // Marks an app-open ad as already shown, after which the attempts obey the clock.
    front().firstTimeAppopen = true;
    const float held = AdsManager::timer;
    front().showAppOpen();
    EXPECT_FLOAT_EQ(AdsManager::timer, held) << "skipped: the clock is not due";
    runSeconds(AdsManager::timer - rt.clock().unscaledTime() + 0.1);
    // The clock is due at this point, so an attempt on pausing would have moved it. That leaves
    // the return to the game as the cause of the next change.
    manager->onApplicationPause(true);
    EXPECT_FLOAT_EQ(AdsManager::timer, held) << "going to the background makes no attempt";
    manager->onApplicationPause(false);
    EXPECT_GT(AdsManager::timer, held) << "returning from the background makes one";
}

TEST_P(FrontTest, LoadFailuresRetryOnTheBackEndsSchedule) {
    // The first three loads fail and the fourth succeeds, which gives three gaps to measure. The
    // fifth fails, so the retry after a success can be measured too.
    setFormat("interstitial", {false, false, false, true, false});
    start();
    runSeconds(20);
    // A load takes 1 s; the advertising back-end waits 2 s after each failure, the mediation
    // back-end 2, 4, 8 s.
    const std::vector<double> loads = sink.timesOf(loadLine());
    // Each gap is the load of 1 s plus the wait: 1 + 2, 1 + 4 and 1 + 8 for mediation, and 1 + 2
    // each time for advertising.
    expectGaps(gaps(loads),
               mediation() ? std::vector<double>{3, 5, 9} : std::vector<double>{3, 3, 3});
    ASSERT_TRUE(front().HasInterstitial());
    showAd(false);
    runSeconds(mediation() ? 8.5 : 10.5);
    // After a success the count starts again: the next failure waits 2 s.
    const std::vector<double> after = sink.timesOf(loadLine());
    ASSERT_GE(after.size(), 6u);
    // Entries 0 to 3 are the loads above, entry 4 is the failing load after the ad and entry 5 is
    // its retry. Without a reset of the failure count, mediation would wait longer than 2 s here.
    EXPECT_NEAR(after[5] - after[4], 3, 0.05);
}

TEST(MediationRetry, TheDelayDoublesUpToItsCapAndNeverOverflows) {
    // The delay is two to the power of the failures, capped at 2^6 = 64. The rows with 40 and
    // INT_MAX fail if the power is worked out in an int before the cap is applied.
    const struct {
        int failures;
        double seconds;
    } rows[] = {{1, 2},  {2, 4},  {3, 8},   {4, 16},      {5, 32},
                {6, 64}, {7, 64}, {40, 64}, {INT_MAX, 64}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.failures);
        EXPECT_DOUBLE_EQ(MediationBackEnd::retryDelay(row.failures), row.seconds);
    }
}

TEST_P(FrontTest, HidingTheBannerBeforeItLoadedDoesNothing) {
    writeSettings(publisherSettings(mediation()));
    startPublisher();
    front().HideBannerAd();
    EXPECT_FALSE(sink.has("Destroying banner ad."));
    // The empty check has to come first, because back() on an empty list is undefined.
    EXPECT_TRUE(rt.service<MediationSdk>().calls().empty() ||
                rt.service<MediationSdk>().calls().back() != "hide banner");
}

TEST(AdvertisingBanner, HidingAndShowingAgainMakesANewBannerView) {
    test::PublisherTest t;
    t.writeSettings(publisherSettings(false));
    t.startPublisher();
    t.runSeconds(5);
    AdNetworkSdk& sdk = t.rt.service<AdNetworkSdk>();
    // Counts the views made so far, so the check does not depend on how many start-up created. A
    // rise of one shows that the hidden view was replaced, not shown again.
    auto created = [&] {
        return std::count(sdk.calls().begin(), sdk.calls().end(), "create banner at the bottom");
    };
    const auto before = created();
    t.front().HideBannerAd();
    t.front().ShowBannerAd();
    EXPECT_EQ(created(), before + 1);
}

// The SDK's consent flag follows the player's answer on the first-run page; it was set to true
// without asking before.
TEST(MediationConsent, TheFlagFollowsTheAnswerAndChangesWhenThePlayerAnswers) {
    const struct {
        const char* name;
        int stored;  // -1: the player has not answered
        bool consent;
    } rows[] = {{"not answered", -1, false}, {"declined", 0, false}, {"agreed", 1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::PublisherTest t;
        // The answer is stored before the start, since the flag is set from it while the back-end
        // comes up. With no stored answer the flag is false, just as for a refusal.
        if (row.stored >= 0) t.rt.prefs().setInt("result_gdpr_sdk", row.stored);
        t.writeSettings(publisherSettings(true));
        t.startPublisher();
        MediationSdk& sdk = t.rt.service<MediationSdk>();
        // Comparing the whole history shows that the flag was set once, with no other value sent
        // before it.
        EXPECT_EQ(sdk.consentHistory(), std::vector<bool>{row.consent});
        // Giving the opposite answer makes the flag change in every row, without a restart.
        t.front().consentAnswered(!row.consent);
        EXPECT_EQ(sdk.hasUserConsent(), !row.consent);
    }
}

}  // namespace
}  // namespace offroad
