/*
 * Checks the distance gain curve and the mixer by rendering short buffers and reading the samples
 * back. The mixer and its clips both run at 100 samples a second, so at pitch 1 one clip sample
 * lasts one output frame and the expected lengths can be counted by hand.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "client/audio/AudioMixer.h"

namespace offroad {
namespace {

TEST(DistanceGain, FullUpCloseSilentAtTheFarEnd) {
    // At 4 m the plain ratio is 2/4 = 0.5; taking off the 2/20 = 0.1 left at 20 m and dividing by
    // 0.9 gives about 0.444, while 2 m still gives 1.
    struct Row {
        float distance, expected;
    };
    // min 2 m, max 20 m: min/d bent to reach 0 at 20 m.
    const Row rows[] = {{0, 1},  {2, 1}, {4, (0.5f - 0.1f) / 0.9f}, {10, (0.2f - 0.1f) / 0.9f},
                        {20, 0}, {50, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(fmt::format("{} m", row.distance));
        EXPECT_NEAR(distanceGain(row.distance, 2, 20), row.expected, 1e-5f);
    }
}

class AudioMixerTest : public ::testing::Test {
  protected:
    std::shared_ptr<AudioClip> clip(int samples, float value = 0.5f) {
        auto c = std::make_shared<AudioClip>();
        c->rate = 100;
        c->samples.assign(static_cast<std::size_t>(samples), value);
        return c;
    }
    // Stereo output is interleaved, two floats a frame: left at even indices, right at odd ones.
    std::vector<float> mix(int frames) {
        std::vector<float> out(static_cast<std::size_t>(2 * frames));
        mixer.mix(out.data(), frames);
        return out;
    }
    AudioMixer mixer{100};
};

TEST_F(AudioMixerTest, AOneShotEndsWithItsClipAndALoopGoesOn) {
    const auto once = mixer.start(clip(10), {});
    AudioMixer::Settings looping;
    looping.loop = true;
    const auto loop = mixer.start(clip(10), looping);
    mix(25);
    EXPECT_FALSE(mixer.playing(once));
    EXPECT_TRUE(mixer.playing(loop));
}

TEST_F(AudioMixerTest, PitchReadsTheClipFaster) {
    AudioMixer::Settings fast;
    fast.pitch = 2;
    const auto id = mixer.start(clip(20), fast);
    // Nine frames read 18 of the 20 samples; two more run past the end.
    mix(9);
    EXPECT_TRUE(mixer.playing(id));
    mix(2);
    EXPECT_FALSE(mixer.playing(id)) << "20 samples at pitch 2 last 10 frames";
}

TEST_F(AudioMixerTest, VolumePanAndPause) {
    AudioMixer::Settings s;
    s.volume = 0.5f;
    s.pan = 1.0f;  // hard right
    s.loop = true;
    mixer.start(clip(10), s);
    const auto out = mix(4);
    // The second frame: nothing on the left, and 0.5 sample times 0.5 volume on the right.
    EXPECT_NEAR(out[2], 0.0f, 1e-6f);
    EXPECT_NEAR(out[3], 0.25f, 1e-6f);
    mixer.setPaused(true);
    for (float v : mix(4))
        EXPECT_EQ(v, 0.0f);
}

TEST_F(AudioMixerTest, TheLowPassFilterSoftensASuddenStart) {
    AudioMixer::Settings muffled;
    muffled.cutoffHz = 2;  // at 100 samples a second
    mixer.start(clip(50, 1.0f), muffled);
    const auto out = mix(10);
    // The clip is a constant 1, so unfiltered output would not climb from frame to frame as this
    // does. Index 18 is the left sample of the tenth frame.
    EXPECT_LT(out[0], 0.2f);
    EXPECT_GT(out[18], out[0]);
    EXPECT_LT(out[18], 1.0f);
}

}  // namespace
}  // namespace offroad
