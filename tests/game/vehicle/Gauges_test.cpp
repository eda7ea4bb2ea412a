// The dashboard needles (Ibreler) and the HUD readouts (Huds) share one fixture: a vehicle in
// play whose controller settings each test sets by hand.
#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/Huds.h"
#include "game/vehicle/Ibreler.h"

namespace offroad {
namespace {

// The needle's easing figure below, a twentieth of the way in one frame, holds for this frame
// length.
constexpr float kFrame = 1.0f / 60.0f;

class GaugesTest : public ::testing::Test {
  protected:
    GaugesTest() {
        GameObject& vehicle = rt.createObject("Truck");
        vehicle.setTag("Player");
        car = &vehicle.addComponent<VehicleController>();
        // Switched off so that the engine speed and road speed set by a test are still there when
        // the gauges read them.
        car->setEnabled(false);
        // With these maxima, 3000 revs are half the scale and a speed of 25 is a quarter.
        car->maxEngineRpm = 6000;
        car->maxSpeedRecord = 100;
    }
    // Builds a needle that shows engine speed, road speed, both or neither. It wakes before this
    // returns, so a message given on waking is already logged by then.
    Ibreler& needle(bool rpm, bool speed) {
        GameObject& o = rt.createObject("Needle");
        o.setActive(false);  // woken once its settings are in, as a loaded scene would
        auto& n = o.addComponent<Ibreler>();
        n.maksAngle = 160;  // pitch stays within ±90, where Euler angles read back as set
        n.RPM = rpm;
        n.Speed = speed;
        o.setActive(true);
        return n;
    }
    // Euler angles can read back as 0 to 360. Folding the upper half turns 350 into -10, so small
    // negative angles compare as expected.
    float needleAngle(const Ibreler& n) const {
        const float x = n.transform().localEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }

    Runtime rt;
    VehicleController* car = nullptr;
};

// Half the revs aim at 80 degrees, and the first frame covers 0.05 of that, which is 4. The speed
// needle is at 0.25 × 160 = 40 straight away. After 300 frames the eased needle has closed the gap
// to within the tolerance.
TEST_F(GaugesTest, EngineSpeedNeedleEasesAndSpeedNeedleJumps) {
    auto& rpmNeedle = needle(true, false);
    auto& speedNeedle = needle(false, true);
    auto& both = needle(true, true);
    car->engineRpm = 3000;
    car->speed = 25;
    rt.frame(kFrame);
    EXPECT_NEAR(needleAngle(rpmNeedle), 0.5f * 0.05f * 160, 1e-3);  // a twentieth of the way
    EXPECT_NEAR(needleAngle(speedNeedle), 40, 1e-3);
    EXPECT_NEAR(needleAngle(both), 40, 1e-3);  // the road speed wins
    rt.runFrames(300, kFrame);
    EXPECT_NEAR(needleAngle(rpmNeedle), 80, 1e-2);
}

TEST_F(GaugesTest, ANeedleWithNothingToShowSaysSoAndStaysPut) {
    CaptureSink sink;
    // Added before the needle is made, because the message comes as it wakes.
    rt.log().addSink(&sink);
    auto& idle = needle(false, false);
    EXPECT_TRUE(sink.contains("Ibreyi seçmedin"));
    car->engineRpm = 3000;
    car->speed = 25;
    rt.runFrames(10, kFrame);
    EXPECT_EQ(needleAngle(idle), 0);
    // Still one error after ten frames, so the message is not repeated.
    EXPECT_EQ(sink.errorCount(), 1);
}

// The base fixture is built first, so the tagged vehicle is already there when the HUD wakes.
class HudsTest : public GaugesTest {
  protected:
    HudsTest() {
        GameObject& hud = rt.createObject("Huds");
        // Kept inactive until its four references are set, like the needles.
        hud.setActive(false);
        huds = &hud.addComponent<Huds>();
        huds->shiftText = &rt.createObject("Shift", &hud.transform()).addComponent<Text>();
        huds->speedText = &rt.createObject("Speed", &hud.transform()).addComponent<Text>();
        huds->StateAngler = &rt.createObject("Angler", &hud.transform()).transform();
        huds->RPM = &rt.createObject("RpmBar", &hud.transform()).transform();
        hud.setActive(true);
    }
    Huds* huds = nullptr;
};

// Gears count from 0 but are shown from 1, and the speed is cut off, not rounded: 12.9 shows as
// 12. A pitch of 20 turns the pointer by -20 about z, which reads back as 340. 1500 of 6000 revs
// scale the bar to 0.25.
TEST_F(HudsTest, ShowGearSpeedPitchAndEngineSpeed) {
    car->currentGear = 0;
    car->speed = 12.9f;
    car->engineRpm = 1500;
    car->transform().setLocalEulerAngles({20, 0, 0});  // nose down
    rt.frame(kFrame);
    EXPECT_EQ(huds->shiftText->text, "1");
    EXPECT_EQ(huds->speedText->text, "12");
    EXPECT_NEAR(huds->StateAngler->localEulerAngles().z, 340, 1e-3);
    EXPECT_NEAR(huds->RPM->localScale().x, 0.25f, 1e-6);
}

TEST_F(HudsTest, NothingChangesWithoutAVehicle) {
    // `car` must not be used after this call.
    rt.destroy(car->gameObject());
    // A mark no readout would produce, so a write in either of the two frames would show.
    huds->shiftText->text = "-";
    rt.runFrames(2, kFrame);
    EXPECT_EQ(huds->shiftText->text, "-");
}

}  // namespace
}  // namespace offroad
