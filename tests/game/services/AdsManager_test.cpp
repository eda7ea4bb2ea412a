/*
 * Checks when AdsManager shows an ad, when it calls back, and how it paces interstitials. The
 * static timer holds the unscaled time from which a paced interstitial may show: it starts at 17.5
 * s and moves to 35 s after the end of a paced one. A due request raises the waiting overlay for
 * three seconds, then asks the fake back-end for the ad, and the action runs once a test answers.
 * Requests that cannot show an ad complete at once, so a caller is not left waiting.
 */
#include "game/services/AdsManager.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "tests/game/services/FakeMediationFront.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AdsManagerTest : public ::testing::Test {
  protected:
    AdsManagerTest() {
        rt.log().addSink(&sink);
        GameObject& host = rt.createObject("Ads");
        waiting = &rt.createObject("Waiting", &host.transform());
        waiting->setActive(false);
        ads = &host.addComponent<AdsManager>();
        ads->waiting = waiting;
    }

    // Adding 0.5 rounds to the nearest frame, since a product such as 17.4 × 60 may land just
    // under 1044 and lose a frame. A tiny negative time gives no frames.
    void runSeconds(double seconds) { rt.runFrames(static_cast<int>(seconds * 60 + 0.5), kFrame); }
    // Asks for a paced interstitial and counts how often its action ran.
    void request() {
        ads->ShowInterstitialTimer([this] { ++actionsRun; });
    }

    // The sink and the fake come before rt, so they are destroyed after it and can still be used
    // while the runtime shuts down.
    CaptureSink sink;
    test::FakeMediationFront front;
    Runtime rt;
    AdsManager* ads = nullptr;
    GameObject* waiting = nullptr;
    int actionsRun = 0;
};

TEST_F(AdsManagerTest, IsTheLiveInstanceUntilItGoes) {
    EXPECT_EQ(AdsManager::Instance, ads);
    EXPECT_EQ(&AdsManager::live(), ads);
    EXPECT_FLOAT_EQ(AdsManager::timer, 17.5f);
    // The instance is checked after a frame, when the destruction has been carried out.
    rt.destroy(ads->gameObject());
    rt.frame(kFrame);
    EXPECT_EQ(AdsManager::Instance, nullptr);
    EXPECT_THROW(AdsManager::live(), EngineError);
}

TEST_F(AdsManagerTest, EveryRequestInTheFirstSeventeenAndAHalfSecondsCompletesAtOnce) {
    for (double at : {0.0, 10.0, 17.4}) {
        SCOPED_TRACE(at);
        // Runs just the time still missing, so that the requests fall at 0, 10 and 17.4 s on the
        // clock and not at the sum of the steps.
        runSeconds(at - rt.clock().unscaledTime());
        const int before = actionsRun;
        request();
        EXPECT_EQ(actionsRun, before + 1);
    }
    EXPECT_TRUE(front.shows.empty());
    EXPECT_FALSE(waiting->activeSelf());
    EXPECT_FLOAT_EQ(AdsManager::timer, 17.5f);
    EXPECT_TRUE(sink.contains("// 17.5"));
}

TEST_F(AdsManagerTest, ADueInterstitialShowsAfterTheOverlayAndHoldsTheNextOneBack) {
    runSeconds(17.5);
    request();
    EXPECT_EQ(actionsRun, 0);
    EXPECT_TRUE(waiting->activeSelf());
    EXPECT_TRUE(AdsManager::waiteThread);
    runSeconds(2.9);
    EXPECT_TRUE(front.shows.empty()) << "the overlay stays three real seconds first";
    runSeconds(0.2);
    // The fake records false for an interstitial and true for a rewarded ad.
    ASSERT_EQ(front.shows, std::vector<bool>{false});
    runSeconds(5);  // the ad plays
    front.answer(AdState::succeeded);
    EXPECT_EQ(actionsRun, 1);
    EXPECT_FALSE(waiting->activeSelf());
    EXPECT_FALSE(AdsManager::waiteThread);
    const float endedAt = rt.clock().unscaledTime();
    // The wait counts from the end of the ad, not its start: 17.5 + 3.1 + 5 gives an end near 25.6
    // s, so the next may show from about 60.6 s.
    EXPECT_NEAR(AdsManager::timer, endedAt + 35.0f, 1e-3);

    runSeconds(34.9);
    request();
    EXPECT_EQ(actionsRun, 2) << "within 35 s of the end of the last ad";
    runSeconds(0.2);
    request();
    EXPECT_EQ(actionsRun, 2) << "35 s on, an ad may show again";
    EXPECT_TRUE(waiting->activeSelf());
}

// Times since the previous interstitial ended: 35 s (unscaled) hold the next one back.
TEST_F(AdsManagerTest, PacingFollowsTheTimeSinceTheLastInterstitialEnded) {
    const struct {
        double since;
        bool shows;
    } rows[] = {{0.0, false}, {1.0, false}, {20.0, false}, {34.9, false},
                {35.0, true}, {35.1, true}, {120.0, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.since);
        // End one interstitial, then ask again `since` seconds later.
        runSeconds(std::max(0.0f, AdsManager::timer - rt.clock().unscaledTime()));
        request();
        runSeconds(3.1);
        ASSERT_FALSE(front.shows.empty());
        front.answer(AdState::succeeded);
        // Emptied so that the assertion in the next row sees a new show and not this one.
        front.shows.clear();
        runSeconds(row.since);
        const int before = actionsRun;
        request();
        // An unchanged count means the action is held back for an ad; otherwise it ran inside the
        // request.
        EXPECT_EQ(actionsRun == before, row.shows);
        EXPECT_EQ(waiting->activeSelf(), row.shows);
        // An ad left open would make the next row's request complete at once, so it is finished
        // here.
        if (row.shows) {
            runSeconds(3.1);
            front.answer(AdState::succeeded);
        }
    }
}

TEST_F(AdsManagerTest, APausedGameDoesNotHoldThePacingClockBack) {
    // With a time scale of 0 game time stands still, so both the 17.5 s and the overlay must run
    // on unscaled time.
    rt.clock().setTimeScale(0.0f);
    runSeconds(17.5);
    request();
    runSeconds(3.1);
    EXPECT_EQ(front.shows.size(), 1u);
}

TEST_F(AdsManagerTest, ASecondRequestDuringTheOverlayCompletesAtOnce) {
    runSeconds(17.5);
    request();
    request();
    // The one action run so far belongs to the second request. The first still waits for its ad,
    // and its answer brings the count to 2.
    EXPECT_EQ(actionsRun, 1);
    runSeconds(3.1);
    EXPECT_EQ(front.shows.size(), 1u);
    front.answer(AdState::failed);
    EXPECT_EQ(actionsRun, 2);
}

TEST_F(AdsManagerTest, AFailedShowStillCompletesAndCountsAsShown) {
    runSeconds(17.5);
    request();
    runSeconds(3.1);
    front.answer(AdState::failed);
    EXPECT_EQ(actionsRun, 1);
    // A failed show also restarts the 35 s wait, so failures do not bring on the next attempt
    // sooner.
    EXPECT_NEAR(AdsManager::timer, rt.clock().unscaledTime() + 35.0f, 1e-3);
}

TEST_F(AdsManagerTest, ANullActionMayStillShowAnAd) {
    runSeconds(17.5);
    ads->ShowInterstitialTimer(nullptr);
    runSeconds(3.1);
    ASSERT_EQ(front.shows.size(), 1u);
    front.answer(AdState::succeeded);
    // There is no action to count here, so the moved timer is the sign that the ad was completed.
    EXPECT_GT(AdsManager::timer, 17.5f);
}

TEST_F(AdsManagerTest, ABackEndThatAnswersTwiceCompletesOnce) {
    runSeconds(17.5);
    request();
    runSeconds(3.1);
    front.answer(AdState::succeeded);
    // The second answer is logged and otherwise dropped, so the action does not run again.
    front.answer(AdState::failed);
    EXPECT_EQ(actionsRun, 1);
    EXPECT_TRUE(sink.contains("the ad back-end answered twice"));
}

TEST_F(AdsManagerTest, WithoutABackEndEveryRequestCompletesAtOnce) {
    AdsManager::front = nullptr;
    // Past 17.5 s the pacing would allow an ad, so the immediate completion comes from the missing
    // back-end.
    runSeconds(20);
    request();
    EXPECT_EQ(actionsRun, 1);
    EXPECT_FALSE(waiting->activeSelf());
    // Empty until the callback runs, which tells a call with false from no call.
    std::optional<bool> earned;
    ads->ShowReward([&](bool e) { earned = e; });
    EXPECT_EQ(earned, false);
    EXPECT_FLOAT_EQ(AdsManager::timer, 17.5f);
}

TEST_F(AdsManagerTest, ARewardedAdSaysWhetherTheRewardWasEarned) {
    struct Case {
        const char* name;
        bool ready;
        std::optional<AdState> answer;
        bool earned;
    };
    // Apart from an ad that is not ready, just a failed end denies the reward; succeeded counts as
    // earned like rewarded.
    const Case cases[] = {
        {"no ad ready", false, std::nullopt, false},
        {"watched to the end", true, AdState::rewarded, true},
        {"closed without the reward", true, AdState::failed, false},
        {"any other end", true, AdState::succeeded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        front.rewardedReady = c.ready;
        front.shows.clear();
        std::vector<bool> answers;
        ads->ShowReward([&](bool e) { answers.push_back(e); });
        // Without a ready ad the callback has already run inside ShowReward, so there is nothing
        // to answer.
        if (c.answer) {
            EXPECT_TRUE(answers.empty());
            front.answer(*c.answer);
        }
        EXPECT_EQ(answers, std::vector<bool>{c.earned});
        EXPECT_EQ(front.shows, c.ready ? std::vector<bool>{true} : std::vector<bool>{});
    }
    EXPECT_FLOAT_EQ(AdsManager::timer, 17.5f) << "rewarded ads leave the pacing clock alone";
}

TEST_F(AdsManagerTest, SurvivesSceneLoadsAndALaterCopyDisappears) {
    // The scene brings a manager of its own, as happens when a menu that holds one is loaded
    // again.
    rt.scenes().addScene({1, "Menu", {}, [](Runtime& r) {
                              r.createObject("MenuThing");
                              r.createObject("Ads").addComponent<AdsManager>();
                          }});
    // Finishing an ad moves the timer off its starting value to about 55.6 s, so a reset by the
    // scene load or the copy would be noticed.
    runSeconds(17.5);
    request();
    runSeconds(3.1);
    front.answer(AdState::succeeded);
    const float timer = AdsManager::timer;

    rt.scenes().loadScene("Menu");
    rt.frame(kFrame);
    rt.frame(kFrame);
    EXPECT_EQ(AdsManager::Instance, ads);
    EXPECT_FALSE(ads->destroyed());
    EXPECT_FLOAT_EQ(AdsManager::timer, timer);
    EXPECT_NE(rt.find("MenuThing"), nullptr);
    int managers = 0;
    for (GameObject* root : rt.rootObjects())
        managers += root->name() == "Ads";
    EXPECT_EQ(managers, 1) << "the copy went with its object";
}

}  // namespace
}  // namespace offroad

namespace offroad {
namespace {

TEST_F(AdsManagerTest, WhenTheBackEndIsReadyItLoadsAnAppOpenAdTriesItAndShowsTheBanner) {
    // The app-open ad is requested at once, the banner calls follow within 1.05 s, and the attempt
    // to show the app-open ad comes by 2.05 s.
    OrvaneMediation::OnOrvaneInitialized.raise();
    EXPECT_EQ(front.requests, std::vector<std::string>{"loadAppOpen"});
    runSeconds(1.05);
    EXPECT_EQ(front.requests,
              (std::vector<std::string>{"loadAppOpen", "BannerIsLoaded", "ShowBannerAd"}));
    EXPECT_TRUE(ads->HasBannerPlacement());
    runSeconds(1.0);
    EXPECT_EQ(front.requests.back(), "showAppOpen");
    ads->HideBanner();
    EXPECT_EQ(front.requests.back(), "HideBannerAd");
    EXPECT_FALSE(ads->HasBannerPlacement());
}

TEST_F(AdsManagerTest, AnUnpacedInterstitialNeitherReadsNorMovesTheClock) {
    int completions = 0;
    ads->ShowIntersitial([&] { ++completions; });
    EXPECT_EQ(completions, 0) << "shown in the first 17.5 s";
    runSeconds(3.1);
    front.answer(AdState::succeeded);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(AdsManager::timer, 17.5f);
    // With no interstitial ready the action runs inside the call, without an overlay or an answer.
    front.interstitialReady = false;
    ads->ShowIntersitial([&] { ++completions; });
    EXPECT_EQ(completions, 2);
}

TEST_F(AdsManagerTest, ShowRewardedAdRunsTheListenersItsEndCallsFor) {
    std::vector<std::string> calls;
    AdsManager::onUserEarnedReward = [&] { calls.push_back("earned"); };
    AdsManager::onRewardedAdClosed = [&] { calls.push_back("closed"); };
    for (AdState end : {AdState::rewarded, AdState::failed}) {
        ASSERT_TRUE(ads->ShowRewardedAd());
        front.answer(end);
    }
    // A rewarded end runs the earned listener and then the closed one; a failed end runs just the
    // closed one.
    EXPECT_EQ(calls, (std::vector<std::string>{"earned", "closed", "closed"}));
    front.rewardedReady = false;
    EXPECT_FALSE(ads->ShowRewardedAd());
    EXPECT_TRUE(sink.contains("Rewarded ad is not ready yet"));
    // The listeners are static and refer to the local calls vector, so they must be cleared before
    // it goes out of scope.
    AdsManager::onUserEarnedReward = nullptr;
    AdsManager::onRewardedAdClosed = nullptr;
}

}  // namespace
}  // namespace offroad
