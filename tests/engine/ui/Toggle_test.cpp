/*
 * Tests the controls that hold a value, Toggle and Slider. Both announce a change through
 * onValueChanged, to scene bindings and to code listeners, and stay silent when the value set
 * equals the current one. A binding without its own argument receives the new value. The slider
 * also keeps its value within its range, even when that range is reversed or empty.
 */
#include <gtest/gtest.h>

#include "UiProbe.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace offroad {
namespace {

using test::UiProbe;
using Strings = std::vector<std::string>;

class ValueControlTest : public ::testing::Test {
  protected:
    std::vector<GameObject*> load(const std::string& objects) {
        return SceneLoader(rt, ".").loadText(R"({"objects": [)" + objects + "]}", "ui.json");
    }
    // Looks the object up anew on each call, so it needs a loaded scene that contains "Target".
    UiProbe& probe() { return rt.require("Target").requireComponent<UiProbe>(); }

    Runtime rt;
};

TEST_F(ValueControlTest, ToggleTellsOnlyRealChanges) {
    load(R"({"name": "Target", "components": [{"type": "UiProbe"}]},
            {"name": "T", "components": [{"type": "Toggle", "isOn": true, "onValueChanged": [
              {"target": "Target", "message": "Flag"},
              {"target": "Target", "message": "Named", "argument": "fixed"}]}]})");
    auto& toggle = rt.require("T").requireComponent<Toggle>();
    std::vector<bool> heard;
    toggle.onValueChanged.addListener([&](bool on) { heard.push_back(on); });
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(probe().received.empty()) << "loading the state is not a change";

    // The toggle was loaded as on, so this changes nothing and must not be announced.
    toggle.setIsOn(true);
    EXPECT_TRUE(heard.empty());
    toggle.setIsOn(false);
    toggle.setIsOn(false);
    // Turns it back on silently, so that the click below is a real change from on to off.
    toggle.setIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle.click());  // to off

    // One entry from the first setIsOn(false) and one from the click; the repeated call and the
    // silent one add none.
    EXPECT_EQ(heard, (std::vector<bool>{false, false}));
    EXPECT_EQ(probe().received, (Strings{"Flag 0", "Named fixed", "Flag 0", "Named fixed"}))
        << "a binding without an argument gets the new state";
}

TEST_F(ValueControlTest, ToggleClickNeedsAnInteractableToggle) {
    Toggle& toggle = rt.createObject("T").addComponent<Toggle>();
    toggle.interactable = false;
    EXPECT_FALSE(toggle.click());
    EXPECT_FALSE(toggle.isOn());
}

TEST_F(ValueControlTest, SliderClampsAndPassesItsValue) {
    load(R"({"name": "Target", "components": [{"type": "UiProbe"}]},
            {"name": "S", "components": [{"type": "Slider", "value": 7, "minValue": 0,
              "maxValue": 4, "onValueChanged": [{"target": "Target", "message": "Took"}]}]})");
    auto& slider = rt.require("S").requireComponent<Slider>();
    EXPECT_FLOAT_EQ(slider.value(), 4.0f) << "a scene value outside the range is clamped";

    slider.setValue(2.0f);
    slider.setValue(2.0f);
    slider.setValue(-1.0f);
    slider.setNormalizedValue(0.25f);
    // The repeated 2 is dropped, -1 is clamped to 0, and a quarter of the range 0 to 4 is 1. The
    // clamp during loading sent nothing.
    EXPECT_EQ(probe().received, (Strings{"Took 2", "Took 0", "Took 1"}));
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.25f);
}

TEST_F(ValueControlTest, SliderRangeEdges) {
    Slider& slider = rt.createObject("S").addComponent<Slider>();
    slider.minValue = 1.0f;
    slider.maxValue = -1.0f;
    // Set after the limits, so the value is bounded by the new range: 5 lies above both ends and
    // stops at 1.
    slider.setValueWithoutNotify(5.0f);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f) << "a reversed range still bounds the value";
    slider.minValue = slider.maxValue = 3.0f;
    slider.setValueWithoutNotify(9.0f);
    EXPECT_FLOAT_EQ(slider.value(), 3.0f);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.0f) << "an empty range does not divide by zero";
}

}  // namespace
}  // namespace offroad
