/*
 * Checks how memory and core count choose a quality tier, first through the static tierFor and
 * then through a Quality component started in a Runtime. The fixture sets the device's memory
 * before any object exists, and startScene creates the component and runs one frame. Preferences,
 * clock and device values that a start should see therefore have to be set before startScene is
 * called.
 */
#include "game/flow/Quality.h"

#include <gtest/gtest.h>

#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Runtime.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(QualityTier, FollowsMemoryWithStrictBoundsAndCoresAtTheLowEnd) {
    struct Case {
        float memoryMB;
        int cores;
        int tier;
    };
    // The memory limits are strict: 4001 MB gives tier 3 and 4000 MB gives tier 2. Cores decide
    // between tiers 1 and 0 lower down: at 2000 MB three cores still give 1 and two give 0, while
    // at 1000 MB even eight cores give 0.
    const Case cases[] = {
        {4001, 1, 3}, {4000, 8, 2}, {3001, 1, 2}, {3000, 8, 1}, {2001, 1, 1}, {2000, 3, 1},
        {2000, 2, 0}, {1500, 2, 0}, {1500, 4, 1}, {1000, 8, 0}, {600, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.memoryMB << " MB, " << c.cores << " cores");
        EXPECT_EQ(Quality::tierFor(c.memoryMB, c.cores), c.tier);
    }
}

class QualityTest : public ::testing::Test {
  protected:
    QualityTest() {
        rt.log().addSink(&sink);
        device().systemMemoryMB = 2500;
        device().graphicsMemoryMB = 1000;  // 3500 MB in all: tier 2
    }
    DeviceInfo& device() { return rt.service<DeviceInfo>(); }
    void startScene() {
        rt.createObject("Menu").addComponent<Quality>();
        rt.frame(kFrame);
    }
    CaptureSink sink;
    Runtime rt;
};

TEST_F(QualityTest, TheFirstRunPicksATierAndWritesTheDefaultOptions) {
    rt.clock().setTimeScale(0.05f);
    startScene();
    PreferencesStore& prefs = rt.prefs();
    EXPECT_EQ(prefs.getInt("Quality"), 2);
    EXPECT_EQ(prefs.getInt("QualityMax"), 2);
    EXPECT_EQ(prefs.getInt("Audio"), 1);
    EXPECT_EQ(prefs.getInt("Vibration"), 1);
    EXPECT_EQ(prefs.read("Sensitivity"), PreferencesStore::Stored(2.0f));
    EXPECT_EQ(prefs.getInt("SteerMethod"), 1);
    EXPECT_EQ(rt.service<QualitySettings>().qualityLevel(), 2);
    EXPECT_FLOAT_EQ(rt.clock().timeScale(), 1.0f);
}

TEST_F(QualityTest, LaterStartsChangeNoKeyButStillResetTheTimeScale) {
    PreferencesStore& prefs = rt.prefs();
    prefs.setInt("Quality", 0);
    prefs.setInt("QualityMax", 2);
    prefs.setInt("Audio", 0);
    // With this much memory a fresh choice would be tier 3, so a start that chose again would
    // differ from the snapshot taken below.
    device().systemMemoryMB = 8000;
    rt.clock().setTimeScale(0.0f);
    const auto before = prefs.entries();
    startScene();
    EXPECT_EQ(prefs.entries(), before);
    EXPECT_FLOAT_EQ(rt.clock().timeScale(), 1.0f);
}

}  // namespace
}  // namespace offroad
