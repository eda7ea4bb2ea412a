/*
 * Exercises particle playback, scene fog and quality levels through a real runtime, with no
 * drawing involved. Some tests load components from inline scene JSON and inspect the parsed
 * fields or the settings they feed; others build objects in code and step frames by hand. Each
 * test creates its own runtime, so service state does not carry over between them.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneFog.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"

namespace offroad {
namespace {

TEST(ParticleSystemTest, RangesFromTheSceneFile) {
    Runtime rt;
    SceneLoader(rt, ".").loadText(
        R"({"objects": [{"name": "Spray", "components": [{"type": "ParticleSystem",
            "emissionRate": 200, "sizeOverLifetime": [0.1, 0.13], "startColor": [0, 0, 0]}]}]})",
        "fx.json");
    auto& spray = rt.require("Spray").requireComponent<ParticleSystem>();
    // A single number in the JSON becomes a constant range, while a two-element array gives the
    // two ends.
    EXPECT_EQ(spray.emissionRate, FloatRange::constant(200));
    EXPECT_EQ(spray.sizeOverLifetime, (FloatRange{0.1f, 0.13f}));
    EXPECT_FALSE(spray.sizeOverLifetime.isConstant());
    // Three colour components are enough; alpha is filled in as 1.
    EXPECT_EQ(spray.startColor, Color(0, 0, 0, 1));

    // A range must be a number or a pair of numbers: a string, a one-element array and a pair
    // containing a string must all raise SceneError.
    for (const char* bad : {R"("lots")", "[1]", R"([1, "2"])"}) {
        Runtime other;
        EXPECT_THROW(
            SceneLoader(other, ".")
                .loadText(
                    std::string(
                        R"({"objects": [{"name": "S", "components": [{"type": "ParticleSystem", "emissionRate": )") +
                        bad + "}]}]}",
                    "fx.json"),
            SceneError)
            << bad;
    }
}

TEST(ParticleSystemTest, PlaysWhenSwitchedOnAndStopsAtTheEndOfAOneShot) {
    Runtime rt;
    GameObject& blast = rt.createObject("Blast");
    // Deactivated before the component is added, so that setActive(true) below is what starts
    // playback, after loop and duration are set.
    blast.setActive(false);
    auto& fx = blast.addComponent<ParticleSystem>();
    fx.loop = false;
    fx.duration = 0.5f;
    EXPECT_FALSE(fx.isPlaying());
    blast.setActive(true);
    EXPECT_TRUE(fx.isPlaying());
    // Four steps reach 0.4 s, short of the 0.5 s duration; the fifth reaches 0.5 and ends the
    // one-shot.
    rt.runFrames(4, 0.1f);
    EXPECT_TRUE(fx.isPlaying());
    rt.frame(0.1f);
    EXPECT_FALSE(fx.isPlaying());

    fx.loop = true;
    fx.play();
    // Twelve steps make 1.2 s, past two full loops, so time() must have wrapped to stay below the
    // duration.
    rt.runFrames(12, 0.1f);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_LT(fx.time(), 0.5f);
    fx.stop();
    EXPECT_FALSE(fx.isPlaying());

    auto& idle = rt.createObject("Idle").addComponent<ParticleSystem>();
    // The flag is cleared after addComponent, so the disable and enable cycle is what tests
    // switching on with it false.
    idle.playOnAwake = false;
    idle.setEnabled(false);
    idle.setEnabled(true);
    EXPECT_FALSE(idle.isPlaying());
}

TEST(RenderSettingsTest, SceneFogAppliesWhenTheSceneWakes) {
    Runtime rt;
    SceneLoader(rt, ".").loadText(
        R"({"objects": [{"name": "Environment", "components": [
            {"type": "SceneFog", "fogColor": [0.1, 0.2, 0.3], "fogDensity": 0.02}]}]})",
        "fog.json");
    // No frame has been run: loading the scene is enough for the fog component to write its values
    // into the shared settings.
    const RenderSettings& settings = rt.service<RenderSettings>();
    EXPECT_TRUE(settings.fog);
    EXPECT_EQ(settings.fogColor, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(settings.fogDensity, 0.02f);
}

TEST(QualitySettingsTest, LevelsClampAndChangesAreLogged) {
    Runtime rt;
    CaptureSink sink;
    rt.log().addSink(&sink);
    QualitySettings& quality = rt.service<QualitySettings>();
    // Guarantees that indices 0 to 3 exist for the steps below.
    EXPECT_GE(quality.names().size(), 4u);

    quality.setQualityLevel(1);
    EXPECT_EQ(quality.qualityLevel(), 1);
    EXPECT_TRUE(sink.contains("quality level 1 (Medium)"));
    sink.clear();
    quality.setQualityLevel(1);
    EXPECT_TRUE(sink.records.empty()) << "no change, no line";

    // Out-of-range levels clamp to the nearest end, 9 to 3 and -1 to 0, and the upper case also
    // logs the level used.
    quality.setQualityLevel(9);
    EXPECT_EQ(quality.qualityLevel(), 3);
    EXPECT_TRUE(sink.contains("no quality level 9; using 3"));
    quality.setQualityLevel(-1);
    EXPECT_EQ(quality.qualityLevel(), 0);

    // Level 0 remains valid with one name, whereas an empty list would leave no valid index and
    // throws.
    quality.setNames({"Only"});
    EXPECT_EQ(quality.qualityLevel(), 0);
    EXPECT_THROW(quality.setNames({}), std::invalid_argument);
}

}  // namespace
}  // namespace offroad
