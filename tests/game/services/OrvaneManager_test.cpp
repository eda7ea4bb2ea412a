#include "game/services/OrvaneManager.h"

#include <gtest/gtest.h>

#include "engine/sdk/AdNetworkSdk.h"
#include "engine/sdk/ConsentSdk.h"
#include "engine/sdk/GameServices.h"
#include "game/services/GameServicesSession.h"
#include "game/services/OrvaneGdpr.h"
#include "game/services/OrvaneSocial.h"
#include "game/services/OrvaneTrackingConsent.h"
#include "tests/game/services/PublisherFixture.h"

namespace offroad {
namespace {

using test::publisherSettings;

class OrvaneManagerTest : public test::PublisherTest {
  protected:
    // The false argument selects the advertising back-end instead of mediation.
    void start() {
        writeSettings(publisherSettings(false));
        startPublisher();
    }
};

TEST_F(OrvaneManagerTest, DelayedCallsRunEachOnceAfterTheirOwnDelay) {
    start();
    std::vector<double> ranAt;
    auto note = [&] { ranAt.push_back(rt.clock().preciseTime()); };
    // Both results are measured from this moment. The second call is made 1 s later with a 2 s
    // delay, so it is due at 3 s, which shows that a new call neither replaces nor postpones the
    // first.
    const double first = rt.clock().preciseTime();
    manager->DelayInvoke(2, note);
    runSeconds(1);
    manager->DelayInvoke(2, note);
    runSeconds(3);
    ASSERT_EQ(ranAt.size(), 2u);
    EXPECT_NEAR(ranAt[0] - first, 2, 0.02);
    EXPECT_NEAR(ranAt[1] - first, 3, 0.02);
}

TEST_F(OrvaneManagerTest, ADelayedCallWaitsForGameTimeWhileTheGameIsPaused) {
    start();
    bool ran = false;
    // With the time scale at zero game time stands still, so five seconds of frames bring the call
    // no closer.
    rt.clock().setTimeScale(0.0f);
    manager->DelayInvoke(2, [&] { ran = true; });
    runSeconds(5);
    EXPECT_FALSE(ran);
    // At half speed 3.9 s of frames give 1.95 s of game time, just short of the delay of 2 s.
    // Another 0.2 s brings it to 2.05 s and the call runs.
    rt.clock().setTimeScale(0.5f);
    runSeconds(3.9);
    EXPECT_FALSE(ran);
    runSeconds(0.2);
    EXPECT_TRUE(ran);
}

TEST(GameServicesSession, SignsInWhenCreatedAndLogsTheOutcome) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        test::PublisherTest t;
        // The outcome is chosen before the component exists, because it signs in by itself as soon
        // as it is created.
        t.rt.service<GameServices>().settings.failSignIn = fails;
        t.rt.createObject("Session").addComponent<GameServicesSession>();
        t.runSeconds(1);
        EXPECT_TRUE(
            t.sink.has(fails ? "Login failed for some reason" : "You've successfully logged in"));
        EXPECT_EQ(t.rt.service<GameServices>().isSignedIn(), !fails);
    }
}

// The persistent publisher components keep their first instance; a later one goes, the
// component only, and the live one survives scene loads.
template <class T>
void expectOneLiveInstance(T*& instance) {
    // The runtime belongs to this call and ends on return, so each component type starts with no
    // live instance. The pointer is taken by reference so that the value read after the frame is
    // the current one.
    test::PublisherTest t;
    T& first = t.rt.createObject("First").addComponent<T>();
    GameObject& second = t.rt.createObject("Second");
    second.addComponent<T>();
    // The removal of the later component is checked after a frame, while its object has to
    // survive.
    t.rt.frame(test::PublisherTest::kFrame);
    EXPECT_EQ(instance, &first);
    EXPECT_EQ(second.getComponent<T>(), nullptr);
    EXPECT_FALSE(second.destroyed());
}

TEST(PublisherInstances, TheFirstStaysAndALaterOneGoes) {
    expectOneLiveInstance(OrvaneSocial::_instance);
    expectOneLiveInstance(OrvaneGdpr::_instance);
    expectOneLiveInstance(OrvaneTrackingConsent::_instance);
    EXPECT_EQ(OrvaneSocial::_instance, nullptr) << "released with its run";
}

TEST(OrvaneGdpr, OpensItsPanelOnDemand) {
    Runtime rt;
    GameObject& panel = rt.createObject("Panel");
    // The panel starts closed, so finding it open proves that the message opened it.
    panel.setActive(false);
    auto& gdpr = rt.createObject("Gdpr").addComponent<OrvaneGdpr>();
    gdpr.GDPRpanel = &panel;
    rt.sendMessage(gdpr.gameObject(), "ShowGDPR");
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(OrvaneManagerTest, ASecondHostGoesAndTheFirstKeepsItsFront) {
    start();
    OrvaneMediation* first = OrvaneMediation::current();
    GameObject& copy = rt.createObject("PublisherCopy");
    copy.addComponent<OrvaneManager>();
    rt.frame(kFrame);
    EXPECT_EQ(OrvaneManager::_instance, manager);
    // The copy must not replace the mediation front of the first host while it is being removed.
    EXPECT_EQ(OrvaneMediation::current(), first);
    EXPECT_EQ(copy.getComponent<OrvaneManager>(), nullptr);
}

// The consent SDK's flow: the form comes back for as long as consent is still required, and
// any error ends the flow for this launch while the ads go on.
TEST(ConsentFlow, ShowsTheFormWhileConsentIsRequiredAndEndsOnAnyError) {
    // answeredAt is the number of the showing at which the player answers, so 2 means that the
    // first form closes unanswered and a second one follows. A failed update or load ends the flow
    // with no form shown, while a failed show still counts as one showing.
    const struct {
        const char* name;
        bool required;
        int answeredAt;
        bool failUpdate, failLoad, failShow;
        int formsShown;
        const char* error;
    } rows[] = {
        {"not required", false, 1, false, false, false, 0, nullptr},
        {"answered at once", true, 1, false, false, false, 1, nullptr},
        {"closed once, then answered", true, 2, false, false, false, 2, nullptr},
        {"update fails", true, 1, true, false, false, 0, "consent update"},
        {"form load fails", true, 1, false, true, false, 0, "consent form load"},
        {"form show fails", true, 1, false, false, true, 1, "consent form show"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::PublisherTest t;
        ConsentSdk::Settings& consent = t.rt.service<ConsentSdk>().settings;
        consent.consentRequired = row.required;
        consent.answeredAtShowing = row.answeredAt;
        consent.failUpdate = row.failUpdate;
        consent.failFormLoad = row.failLoad;
        consent.failFormShow = row.failShow;
        t.writeSettings(publisherSettings(false));
        t.startPublisher();
        // Leaves time for the longest row, with two forms, and for the ads to load afterwards.
        t.runSeconds(12);
        EXPECT_EQ(t.rt.service<ConsentSdk>().formsShown(), row.formsShown);
        EXPECT_EQ(t.sink.errors(), row.error ? 1 : 0);
        if (row.error) {
            EXPECT_TRUE(t.sink.has(row.error));
        }
        EXPECT_TRUE(t.front().HasInterstitial()) << "the ads run whatever the consent SDK does";
    }
}

TEST_F(OrvaneManagerTest, TheConsentRequestNamesTheTestDeviceButTheLogDoesNot) {
    writeSettings(publisherSettings(false));
    GameObject& host = rt.createObject("Publisher");
    // The host is inactive while the component is added, so the device identifier can be set
    // before the component starts and makes its request. Activating the host then starts it.
    host.setActive(false);
    manager = &host.addComponent<OrvaneManager>();
    manager->testDeviceHashedId = "0F990EDB3DFB4DA61846ACE75EA20F85";
    host.setActive(true);
    rt.frame(kFrame);
    runSeconds(1);
    // The log gives the number of test devices, which shows that the identifier reached the
    // request without being written out.
    EXPECT_TRUE(sink.has("debug geography 1, 1 test devices"));
    EXPECT_FALSE(sink.has(manager->testDeviceHashedId));
}

}  // namespace
}  // namespace offroad
