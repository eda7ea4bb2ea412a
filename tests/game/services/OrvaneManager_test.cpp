#include "game/services/OrvaneManager.h"

#include <gtest/gtest.h>

#include "engine/sdk/AdNetworkSdk.h"
#include "engine/sdk/ConsentSdk.h"
#include "tests/game/services/PublisherFixture.h"

namespace offroad {
namespace {

using test::publisherSettings;

class OrvaneManagerTest : public test::PublisherTest {
  protected:
    void start() {
        writeSettings(publisherSettings(false));
        startPublisher();
    }
};

TEST_F(OrvaneManagerTest, DelayedCallsRunEachOnceAfterTheirOwnDelay) {
    start();
    std::vector<double> ranAt;
    auto note = [&] { ranAt.push_back(rt.clock().preciseTime()); };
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
    rt.clock().setTimeScale(0.0f);
    manager->DelayInvoke(2, [&] { ran = true; });
    runSeconds(5);
    EXPECT_FALSE(ran);
    rt.clock().setTimeScale(0.5f);
    runSeconds(3.9);
    EXPECT_FALSE(ran);
    runSeconds(0.2);
    EXPECT_TRUE(ran);
}

TEST_F(OrvaneManagerTest, ASecondHostGoesAndTheFirstKeepsItsFront) {
    start();
    OrvaneMediation* first = OrvaneMediation::current();
    GameObject& copy = rt.createObject("PublisherCopy");
    copy.addComponent<OrvaneManager>();
    rt.frame(kFrame);
    EXPECT_EQ(OrvaneManager::_instance, manager);
    EXPECT_EQ(OrvaneMediation::current(), first);
    EXPECT_EQ(copy.getComponent<OrvaneManager>(), nullptr);
}

// The consent SDK's flow: the form comes back for as long as consent is still required, and
// any error ends the flow for this launch while the ads go on.
TEST(ConsentFlow, ShowsTheFormWhileConsentIsRequiredAndEndsOnAnyError) {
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
    start();
    runSeconds(1);
    EXPECT_TRUE(sink.has("debug geography 1, 1 test devices"));
    EXPECT_FALSE(sink.has(manager->testDeviceHashedId));
}

}  // namespace
}  // namespace offroad
