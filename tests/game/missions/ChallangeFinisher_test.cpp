/*
 * Plays a timed challenge in a complete small level: the scene loads, frames run for the wanted
 * time, and the vehicle is then put into the finish volume. The tests read the outcome from the
 * stopwatch text, the level controller, the stored record and the leaderboard reports. Each race
 * reloads the scene but keeps the runtime's preferences and services, which is how records and
 * sign-in state carry over between races. The time format and the record key are checked on their
 * own first.
 */
#include "game/missions/ChallangeFinisher.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/platform/PreferencesStore.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/sdk/GameServices.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/PauseResumeMenu.h"
#include "support/LevelFixture.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kScene = 3;
constexpr int kState = 4;

TEST(ChallangeFinisherText, ShowsWholeSecondsWithAColonBeforeTheLastTwoDigits) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Seconds are rounded to a whole number and are not turned into minutes: 62.4 gives "00:62",
    // and 99.6 becomes 100 and so "01:00". A half goes up, as 74.5 gives 75. The part before the
    // colon grows beyond two digits when needed, as in "100:00".
    const Case cases[] = {
        {0, "00:00"},     {7.2f, "00:07"},    {62.4f, "00:62"},     {74.5f, "00:75"},
        {99.6f, "01:00"}, {1234.6f, "12:35"}, {10000.4f, "100:00"}, {12345.5f, "123:46"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(ChallangeFinisher::formatTime(c.seconds), c.text);
    }
}

TEST(ChallangeFinisherRecord, EachSceneAndStateHasItsOwnKey) {
    EXPECT_EQ(ChallangeFinisher::recordKey(3, 4), "Challange34");
    EXPECT_EQ(ChallangeFinisher::recordKey(2, 5), "Challange25");
    EXPECT_EQ(ChallangeFinisher::recordKey(5, 0), "Challange50");
}

// A challenge scene: the level controller, the stopwatch HUD (hidden as saved), the finish
// volume and the player's vehicle, which the tests drive into the volume after a while.
constexpr const char* kChallenge = R"({ "name": "Level3", "objects": [
  { "name": "GameCanvas", "tag": "GameController", "components": [
      { "type": "CanvasScaler" }, { "type": "PauseResumeMenu", "myScale": "GameCanvas" } ] },
  { "name": "Sayacs", "children": [ { "name": "Stopwatch", "active": false, "children": [
      { "name": "FilText", "components": [ { "type": "Text" } ] },
      { "name": "Rotate1", "components": [ { "type": "RawImage" } ] },
      { "name": "Rotate2", "components": [ { "type": "RawImage" } ] },
      { "name": "FillerT", "components": [ { "type": "Image", "fillAmount": 0 } ] } ] } ] },
  { "name": "Finish", "components": [
      { "type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4] },
      { "type": "ChallangeFinisher", "AchivCode": "CgkI_canyon_sprint" } ] },
  { "name": "Vehicle", "tag": "Player", "position": [-20, 0, 0], "components": [
      { "type": "Rigidbody", "isKinematic": true }, { "type": "BoxCollider" },
      { "type": "VehicleController", "enabled": false } ] } ] })";

class ChallangeFinisherTest : public ::testing::Test {
  protected:
    ChallangeFinisherTest() {
        rt.log().addSink(&log);
        rt.scenes().addScene({kScene, "Level3", {}, [](Runtime& r) {
                                  SceneLoader(r, ".").loadText(kChallenge, "Level3.json");
                              }});
        // Together with kScene this makes the key "Challange34", which record() and the tests
        // spell out. Changing either constant means changing those too.
        rt.prefs().setInt("LevelState", kState);
    }
    // Plays the challenge from its start, reaching the finish after `seconds`.
    void race(float seconds) {
        ASSERT_TRUE(rt.scenes().loadNow("Level3"));
        // Rounding keeps a small float error in the division from dropping a frame: 62.4 s is 3744
        // frames, which truncation could turn into 3743.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        rt.runFrames(frames, kFrame);
        // The body is kinematic and its controller disabled, so it waits at x = -20 until this
        // line. The finish box is 4 wide around the origin, so the move places the vehicle inside
        // it at once.
        rt.require("Vehicle").transform().setPosition({0, 0, 0});
        // These frames let the trigger entry be noticed and handled. They also add to the driven
        // time, hence the tolerances of two frames below.
        rt.runFrames(2, kFrame);
    }
    PauseResumeMenu& controller() {
        return rt.require("GameCanvas").requireComponent<PauseResumeMenu>();
    }
    std::string shown() { return rt.require("FilText").requireComponent<Text>().text; }
    float record() { return rt.prefs().getFloat("Challange34"); }

    CaptureSink log;
    Runtime rt;
};

TEST_F(ChallangeFinisherTest, TheStopwatchShowsAndStopsAtTheFinish) {
    race(62.4f);
    EXPECT_TRUE(rt.find("Sayacs/Stopwatch"));
    EXPECT_EQ(shown(), "00:62");
    EXPECT_TRUE(controller().GameFinished);
    EXPECT_TRUE(controller().pause);
    EXPECT_FALSE(rt.require("Vehicle").requireComponent<VehicleController>().driverControl);
    // Two more seconds would bring a running stopwatch to "00:64".
    rt.runFrames(120, kFrame);
    EXPECT_EQ(shown(), "00:62") << "stopped";
    const Image& ring = rt.require("FillerT").requireComponent<Image>();
    EXPECT_GT(ring.fillAmount(), 0) << "the ring keeps going";
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(ChallangeFinisherTest, TheRecordIsKeptOnlyWhenBeaten) {
    struct Run {
        float seconds;
        float recordAfter;
    };
    // The stopwatch counts frames: each time is within a frame of what was driven.
    for (const Run run : {Run{50, 50}, Run{60, 50}, Run{45, 45}}) {
        SCOPED_TRACE(run.seconds);
        race(run.seconds);
        EXPECT_NEAR(record(), run.recordAfter, 2 * kFrame);
    }
}

// A record left as a whole number is still a time; one that is no number at all is no record.
TEST_F(ChallangeFinisherTest, ARecordOfTheWrongKindIsReadSensibly) {
    rt.prefs().setInt("Challange34", 40);
    race(55);
    EXPECT_EQ(rt.prefs().getInt("Challange34"), 40);
    // A less-than comparison with NaN is false, so a NaN taken as a real record could not be
    // beaten by a plain "smaller than" check. The next race has to replace it.
    rt.prefs().setFloat("Challange34", std::nanf(""));
    race(55);
    EXPECT_NEAR(record(), 55, 2 * kFrame);
}

TEST_F(ChallangeFinisherTest, TheTimeGoesToTheLeaderboardInMillisecondsOnlyWhenSignedIn) {
    GameServices& services = rt.service<GameServices>();
    race(30);
    EXPECT_TRUE(services.reports().empty());
    services.settings.signedIn = true;
    race(62.4f);
    // One report after two races shows that the time driven while signed out is not sent later.
    // The 62.4 s run is reported although the 30 s record stands, so reporting does not depend on
    // a new record.
    ASSERT_EQ(services.reports().size(), 1u);
    EXPECT_EQ(services.reports()[0].leaderboard, "CgkI_canyon_sprint");
    // The score is in milliseconds, so 62.4 s is 62400, and the tolerance is two frames in the
    // same unit, about 33.
    EXPECT_NEAR(static_cast<double>(services.reports()[0].score), 62400, 2000 * kFrame);
}

TEST_F(ChallangeFinisherTest, ASecondEntryChangesNothing) {
    race(20);
    const float kept = record();
    rt.require("Vehicle").transform().setPosition({-20, 0, 0});
    rt.runFrames(60, kFrame);
    // Clearing the flag makes a second finish visible: if the new entry counted, it would become
    // true again.
    controller().GameFinished = false;
    rt.require("Vehicle").transform().setPosition({0, 0, 0});
    rt.runFrames(2, kFrame);
    EXPECT_FALSE(controller().GameFinished);
    EXPECT_EQ(record(), kept);
}

}  // namespace
}  // namespace offroad
