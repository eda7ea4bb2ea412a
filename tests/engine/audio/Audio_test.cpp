/*
 * Checks audio sources, the listener and the service through the events the service records and
 * the lines it logs, not through real sound. The fixture puts a listener on one object and a
 * source on another; a test then works the source and reads played() in order. Events pile up for
 * the length of a test, so the tests look at the total, an index or the last entry.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"

namespace offroad {
namespace {

using Kind = SoundEvent::Kind;

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt.log().addSink(&sink);
        GameObject& camera = rt.createObject("Camera");
        listener = &camera.addComponent<AudioListener>();
        GameObject& gun = rt.createObject("Turret");
        source = &gun.addComponent<AudioSource>();
    }
    // Refers to the service's own list, so each call also sees what was recorded since the last
    // one.
    const std::vector<SoundEvent>& played() { return rt.service<AudioService>().played(); }

    CaptureSink sink;  // outlives the runtime, which logs while it shuts down
    Runtime rt;
    // Both point at components the runtime owns and are good only while their objects live; one
    // test destroys the listener's object and must not use the pointer after that.
    AudioListener* listener = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, RecordsPlaysOneShotsAndStops) {
    source->clip = "Quake";
    source->loop = true;
    source->setVolume(0.8f);
    source->play();
    source->playOneShot("Shot", 0.5f);
    source->stop();
    source->stop();  // not playing: nothing more to record

    // Four calls, three events. This is an ASSERT because the lines below index the list and would
    // read past its end if it were short.
    ASSERT_EQ(played().size(), 3u);
    EXPECT_EQ(played()[0].kind, Kind::Play);
    EXPECT_EQ(played()[0].clip, "Quake");
    EXPECT_TRUE(played()[0].loop);
    EXPECT_TRUE(played()[0].audible);
    EXPECT_EQ(played()[1].kind, Kind::PlayOneShot);
    // A one-shot is scaled by its source: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(played()[1].volume, 0.4f);
    EXPECT_EQ(played()[1].source, "Turret");
    EXPECT_EQ(played()[2].kind, Kind::Stop);
    EXPECT_EQ(rt.service<AudioService>().playCount("Shot"), 1);
    EXPECT_TRUE(sink.contains("play Quake on Turret (loop)"));
    EXPECT_TRUE(sink.contains("one shot Shot on Turret (volume 0.40)"));
    EXPECT_TRUE(sink.contains("stop Quake on Turret"));
}

// The limit applies to the value set on the source, which also stops at 0 from below, and to the
// product used for a one-shot: 1 * 3 is recorded as 1.
TEST_F(AudioTest, VolumeIsCappedAtOne) {
    const struct {
        float set, expected;
    } cases[] = {{0.3f, 0.3f}, {1.0f, 1.0f}, {2.0f, 1.0f}, {-1.0f, 0.0f}};
    for (const auto& c : cases) {
        source->setVolume(c.set);
        EXPECT_FLOAT_EQ(source->volume(), c.expected) << c.set;
    }
    source->setVolume(1.0f);
    source->playOneShot("Shot", 3.0f);
    EXPECT_FLOAT_EQ(played().back().volume, 1.0f);
}

TEST_F(AudioTest, SwitchingASourceOnStartsItsClip) {
    // The way a script starts a freshly added looping source: set it up, then off and on.
    source->clip = "Tyre";
    source->loop = true;
    source->setEnabled(false);
    EXPECT_TRUE(played().empty()) << "it was not playing";
    source->setEnabled(true);
    EXPECT_TRUE(source->isPlaying());
    // Deactivating the object stops the source just as switching the component off would, and that
    // stop is the second event.
    source->gameObject().setActive(false);
    EXPECT_FALSE(source->isPlaying());
    ASSERT_EQ(played().size(), 2u);
    EXPECT_EQ(played()[1].kind, Kind::Stop);
}

TEST_F(AudioTest, ASwitchedOffSourceOrMissingClipPlaysNothing) {
    source->play();  // no clip
    source->clip = "Shot";
    source->setEnabled(false);
    source->play();
    source->playOneShot("Shot");
    EXPECT_TRUE(played().empty());
    EXPECT_FALSE(source->isPlaying());
    // One line for each refused call: play without a clip, then play and playOneShot while
    // switched off.
    EXPECT_EQ(sink.count("cannot play on Turret"), 3);
}

// An unheard sound is still recorded and still logged; only its audible flag changes. The test
// takes away each condition for being heard in turn: an enabled listener, an unpaused service, and
// a listener that exists at all.
TEST_F(AudioTest, NoListenerOrGlobalPauseMeansUnheard) {
    source->clip = "Shot";
    listener->setEnabled(false);
    source->play();
    EXPECT_FALSE(played().back().audible);
    EXPECT_TRUE(sink.contains("play Shot on Turret (unheard)"));

    // Restored first, so that the pause alone explains the next unheard event.
    listener->setEnabled(true);
    AudioService& audio = rt.service<AudioService>();
    audio.setPaused(true);
    EXPECT_TRUE(sink.contains("audio paused"));
    source->playOneShot("Shot");
    EXPECT_FALSE(played().back().audible);
    audio.setPaused(false);
    source->playOneShot("Shot");
    EXPECT_TRUE(played().back().audible);

    rt.destroy(listener->gameObject());
    source->playOneShot("Shot");
    EXPECT_FALSE(played().back().audible);
}

TEST_F(AudioTest, SceneFileSetsSourcesAndFilters) {
    SceneLoader(rt, ".").loadText(
        R"({"objects": [{"name": "Rock", "components": [
              {"type": "AudioSource", "clip": "Fall", "playOnAwake": false, "volume": 0.5,
               "spatialBlend": 1, "minDistance": 2, "maxDistance": 15},
              {"type": "AudioLowPassFilter", "cutoffFrequency": 900}]},
            {"name": "Engine", "components": [{"type": "AudioLowPassFilter"}]}]})",
        "sound.json");
    auto& rock = rt.require("Rock").requireComponent<AudioSource>();
    // The scene turns playOnAwake off, so having a clip is not enough to start it.
    EXPECT_FALSE(rock.isPlaying());
    EXPECT_FLOAT_EQ(rock.volume(), 0.5f);
    EXPECT_FLOAT_EQ(rock.maxDistance, 15.0f);
    const auto filters = rt.findObjectsOfType<AudioLowPassFilter>();
    ASSERT_EQ(filters.size(), 2u);
    // The filters come back in scene order, Rock before Engine. The second sets no cutoff in the
    // file, so 5000 is the default.
    EXPECT_FLOAT_EQ(filters[0]->cutoffFrequency, 900.0f);
    EXPECT_FLOAT_EQ(filters[1]->cutoffFrequency, 5000.0f);
}

}  // namespace
}  // namespace offroad
