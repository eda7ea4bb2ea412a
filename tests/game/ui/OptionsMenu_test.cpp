/*
 * Drives the options panel as a player would, by clicks and a slider, and checks three things
 * after each choice: the stored preference, the object the option acts on (listener, vehicle,
 * terrain or water) and the look of the panel. The fixture's open() fills the preferences, loads
 * the scene, shows the panel and runs a frame; the path helpers work from the options object it
 * finds, so a test calls open() before them. Messages sent straight to the menu cover choices that
 * no button offers. The last test checks the number text by itself, without a scene.
 */
#include "game/ui/OptionsMenu.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/physics/Terrain.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/WaterSurface.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "game/ui/NumberFormat.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The panel's colour code: green for an option that is on or the tier in use, red for one that is
// off or not chosen, gray for a tier the device cannot have.
const Color kGreen{0, 1, 0, 1};
const Color kRed{1, 0, 0, 1};
const Color kGray{0.5f, 0.5f, 0.5f, 1};

// The content's options panel with what it talks to: the camera and its listener, a vehicle
// tagged "Player", the terrain, a pond on the ground and a water surface the camera holds.
constexpr const char* kScene = R"({
  "name": "Options",
  "objects": [
    { "include": "prefabs/OptionsMenu.json" },
    { "name": "Main Camera", "tag": "MainCamera",
      "components": [ { "type": "AudioListener" }, { "type": "CamUnderWater" } ],
      "children": [ { "name": "Bubbles" }, { "include": "prefabs/world/Water.json", "name": "Lens" } ] },
    { "name": "Truck", "tag": "Player",
      "components": [ { "type": "VehicleController" }, { "type": "VehicleOperations" } ] },
    { "name": "Terrain", "components": [ { "type": "Terrain" }, { "type": "TerrainQuality" } ] },
    { "include": "prefabs/world/Water.json", "name": "Pond" }
  ]
})";

class OptionsMenuTest : public ::testing::Test {
  protected:
    // A device whose first run offered tiers up to `highest`, with the first-run options.
    void open(int highest = 3, int quality = 2) {
        // The preferences are written before the scene is loaded, so the menu finds them however
        // early it reads them. Anything a test stores under these keys before open() is
        // overwritten here.
        PreferencesStore& prefs = rt.prefs();
        prefs.setInt("Quality", quality);
        prefs.setInt("QualityMax", highest);
        prefs.setInt("Audio", 1);
        prefs.setInt("Vibration", 1);
        prefs.setFloat("Sensitivity", 2.0f);
        prefs.setInt("SteerMethod", 1);
        rt.log().addSink(&sink);
        SceneLoader(rt, OFFROAD_CONTENT_DIR).loadText(kScene, "Options.json");
        // The controller is switched off so that its fields keep what the menu or a test writes to
        // them. The checks read those fields directly.
        rt.require("Truck").getComponent<VehicleController>()->setEnabled(false);
        options = &rt.require("OptionsMenu");
        menu = options->getComponent<OptionsMenu>();
        rt.sendMessage(*options, "OptionsOnOff");
        // One frame runs so that the panel has updated once before a test reads its colours, text
        // or slider.
        rt.frame(kFrame);
    }
    // Paths are relative to OptionsPanel, so "Sensitivity/Value" means
    // "OptionsPanel/Sensitivity/Value". The result of find is used unchecked, so the path must
    // name an existing child.
    GameObject& part(const std::string& path) {
        return options->transform().find("OptionsPanel/" + path)->gameObject();
    }
    Color colourOf(const std::string& path) { return part(path).getComponent<Image>()->color; }
    // A failed ASSERT_TRUE leaves only this helper, and the calling test runs on. The part must
    // have a Button: locked tiers have none, so they are checked without click().
    void click(const std::string& path) { ASSERT_TRUE(part(path).getComponent<Button>()->click()); }
    WaterSurface& water(const char* name) { return *rt.require(name).getComponent<WaterSurface>(); }

    // Declared before the runtime because members are destroyed in reverse order: the log keeps a
    // pointer to this sink, which therefore outlives the runtime.
    CaptureSink sink;
    Runtime rt;
    // Both pointers are null until open() has run.
    GameObject* options = nullptr;
    OptionsMenu* menu = nullptr;
};

// The cases run in order on one scene, each starting from the state the last one left. "sound on"
// is the same click as "sound off" and passes only because it comes second, so the order of the
// table matters.
TEST_F(OptionsMenuTest, EachOptionIsStoredAndPushedAtOnce) {
    open();
    VehicleController& car = *rt.require("Truck").getComponent<VehicleController>();
    AudioListener& listener = *rt.require("Main Camera").getComponent<AudioListener>();
    Terrain& terrain = *rt.require("Terrain").getComponent<Terrain>();
    // Splitting the action from the check lets the loop run both under one trace. The lambdas
    // capture the locals above by reference, which is fine because they run before this test
    // returns.
    struct Case {
        const char* option;
        std::function<void()> act;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"sound off", [&] { click("Sound"); },
         [&] {
             EXPECT_EQ(rt.prefs().getInt("Audio"), 0);
             EXPECT_FALSE(listener.enabled());
             EXPECT_EQ(colourOf("Sound"), kRed);
         }},
        {"sound on", [&] { click("Sound"); },
         [&] {
             EXPECT_EQ(rt.prefs().getInt("Audio"), 1);
             EXPECT_TRUE(listener.enabled());
             EXPECT_EQ(colourOf("Sound"), kGreen);
         }},
        {"vibration off", [&] { click("Vibration"); },
         [&] {
             EXPECT_EQ(rt.prefs().getInt("Vibration"), 0);
             EXPECT_EQ(colourOf("Vibration"), kRed);
         }},
        {"steering by buttons", [&] { click("Steer2"); },
         [&] {
             EXPECT_EQ(rt.prefs().getInt("SteerMethod"), 2);
             EXPECT_FALSE(car.tiltSteering);
             EXPECT_FALSE(car.steeringWheelControl);
             // The selector marks the steering choice by standing on the chosen button, so
             // positions are compared here instead of colours.
             EXPECT_EQ(part("SteerSelector").transform().position(),
                       part("Steer2").transform().position());
         }},
        {"steering by tilt", [&] { click("Steer0"); },
         [&] {
             EXPECT_EQ(rt.prefs().getInt("SteerMethod"), 0);
             EXPECT_TRUE(car.tiltSteering);
         }},
        {"sensitivity at the right end",
         [&] {
             part("Sensitivity").getComponent<Slider>()->setValue(1);
             rt.frame(kFrame);
         },
         [&] {
             // The slider runs from 0 to 1 and the sensitivity is four times its value, so the
             // right end gives 4. The text shows the slider as a percentage, hence "100.0".
             EXPECT_FLOAT_EQ(rt.prefs().getFloat("Sensitivity"), 4);
             EXPECT_FLOAT_EQ(car.tiltSensitivity, 4);
             EXPECT_EQ(part("Sensitivity/Value").getComponent<Text>()->text, "100.0");
         }},
        {"lowest tier", [&] { click("Quality0"); },
         [&] {
             EXPECT_EQ(rt.prefs().getInt("Quality"), 0);
             EXPECT_EQ(rt.service<QualitySettings>().qualityLevel(), 0);
             EXPECT_FLOAT_EQ(terrain.detailObjectDensity, 0);
             EXPECT_EQ(water("Pond").waterMode, WaterMode::Simple);
             EXPECT_EQ(colourOf("Quality0"), kGreen);
             // Tier 2 was in use since open(), so its turning red shows that the old choice loses
             // its mark when another is clicked.
             EXPECT_EQ(colourOf("Quality2"), kRed);
             // The two entries are Pond and Lens, the water surfaces in the scene.
             EXPECT_EQ(menu->WaterQualities.size(), 2u);
         }},
        {"highest tier", [&] { click("Quality3"); },
         [&] {
             EXPECT_FLOAT_EQ(terrain.detailObjectDensity, 1);
             EXPECT_EQ(water("Pond").waterMode, WaterMode::Reflective);
             EXPECT_EQ(water("Lens").waterMode, WaterMode::Refractive);  // held by the camera
             // The layer masks are checked apart from the mode: Pond is Reflective here, yet its
             // refract mask is full and its reflect mask is 0. In the middle tier below, the
             // refract mask is 0 as well.
             EXPECT_EQ(water("Pond").refractLayers, WaterSurface::kAllLayers);
             EXPECT_EQ(water("Pond").reflectLayers, 0);
         }},
        {"a middle tier", [&] { click("Quality1"); },
         [&] {
             EXPECT_EQ(water("Lens").waterMode, WaterMode::Reflective);
             EXPECT_EQ(water("Pond").refractLayers, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        c.act();
        c.check();
    }
    // Checked once after the loop, so an error logged by any of the cases fails the test.
    EXPECT_EQ(sink.errorCount(), 0);
}

TEST_F(OptionsMenuTest, TiersAboveTheDevicesBestAreGrayAndCannotBeChosen) {
    open(1, 1);
    EXPECT_EQ(colourOf("Quality1"), kGreen);
    EXPECT_EQ(colourOf("Quality0"), kRed);
    // A tier below the device's best stays open to choice, and the green mark moves to it.
    click("Quality0");
    EXPECT_EQ(colourOf("Quality0"), kGreen);
    EXPECT_EQ(colourOf("Quality1"), kRed);
    for (const char* locked : {"Quality2", "Quality3"}) {
        SCOPED_TRACE(locked);
        EXPECT_EQ(colourOf(locked), kGray);
        // A locked tier has no Button at all, so there is nothing to click, whatever its colour.
        EXPECT_EQ(part(locked).getComponent<Button>(), nullptr);
    }
}

TEST_F(OptionsMenuTest, TheSliderStartsFromTheStoredSensitivityAndIsWrittenOnlyWhenItMoves) {
    open();
    // The stored 2.0 divided by the full range of 4 puts the slider at 0.5, shown as "50.0".
    EXPECT_FLOAT_EQ(part("Sensitivity").getComponent<Slider>()->value(), 0.5f);
    EXPECT_EQ(part("Sensitivity/Value").getComponent<Text>()->text, "50.0");
    // The vehicle is told only when the value changes, not every frame the panel shows.
    VehicleController& car = *rt.require("Truck").getComponent<VehicleController>();
    // The 3 is a marker that differs from the stored 2. A menu that pushed its value every frame
    // would overwrite it within the 30 frames below.
    car.tiltSensitivity = 3;
    rt.runFrames(30, kFrame);
    EXPECT_FLOAT_EQ(car.tiltSensitivity, 3);
    part("Sensitivity").getComponent<Slider>()->setValue(0.25f);
    rt.frame(kFrame);
    // A slider at 0.25 times 4 gives 1, which replaces the marker and goes to the store too.
    EXPECT_FLOAT_EQ(car.tiltSensitivity, 1);
    EXPECT_FLOAT_EQ(rt.prefs().getFloat("Sensitivity"), 1);
}

TEST_F(OptionsMenuTest, OutOfRangeChoicesAndStoredValuesChangeNothing) {
    rt.prefs().setInt("SteerMethod", 7);
    open(9, -4);  // a store that holds nonsense
    rt.prefs().setInt("SteerMethod", 1);
    // Sent as messages because the panel has no buttons for these numbers.
    rt.sendMessage(*options, "SteeringMethod", 5);
    // The store claims a best tier of 9, yet tier 4 is still refused, so the stored maximum alone
    // does not make a tier valid.
    rt.sendMessage(*options, "QualityChange", 4);
    rt.sendMessage(*options, "QualityChange", -1);
    EXPECT_EQ(rt.prefs().getInt("SteerMethod"), 1);
    // The nonsense tier stays in the store as it was: neither opening the panel nor a refused
    // choice rewrites it.
    EXPECT_EQ(rt.prefs().getInt("Quality"), -4);
    EXPECT_EQ(sink.count("no steering method 5"), 1);
    // One line for tier 4 and one for tier -1. Refusals are logged below error level, which the
    // error count of 0 confirms.
    EXPECT_EQ(sink.count("no graphics tier"), 2);
    EXPECT_EQ(sink.errorCount(), 0);
}

TEST(NumberFormat, OneDecimalWithoutALeadingZero) {
    struct Case {
        float value;
        const char* text;
    };
    // The rounding cases matter most: 0.25 is an exact tie and goes to the even digit, ".2", while
    // 59.96 carries into the whole part and gives "60.0". A negative value keeps its sign in front
    // of the point.
    for (const Case c : {Case{50, "50.0"}, Case{0, ".0"}, Case{0.25f, ".2"}, Case{100, "100.0"},
                         Case{-0.5f, "-.5"}, Case{59.96f, "60.0"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(oneDecimal(c.value), c.text);
    }
}

}  // namespace
}  // namespace offroad
