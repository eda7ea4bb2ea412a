/*
 * Checks how the mud blend on the tyre materials grows with speed. The controller is disabled, so
 * the tests set its speed reading directly, run frames and read _Blend from two materials. The
 * constructor's single frame matters: it lets the component start and clear the old blend before a
 * test body runs.
 */
#include "game/vehicle/TyreMud.h"

#include <gtest/gtest.h>

#include "engine/render/MaterialLibrary.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;

class TyreMudTest : public ::testing::Test {
  protected:
    TyreMudTest() {
        GameObject& vehicle = rt.createObject("Truck");
        car = &vehicle.addComponent<VehicleController>();
        car->setEnabled(false);  // the speed reading is set by hand
        front = rt.service<MaterialLibrary>().get("TyreFront");
        rear = rt.service<MaterialLibrary>().get("TyreRear");
        front->setFloat("_Blend", 0.7f);  // left muddy by a previous level
        // Order counts: front is the first entry, the one whose blend decides whether the tyres go
        // on getting muddier.
        car->wheelMaterials = {front, rear};
        vehicle.addComponent<TyreMud>();
        rt.frame(kFrame);
    }
    Runtime rt;
    VehicleController* car = nullptr;
    MaterialPtr front, rear;
};

TEST_F(TyreMudTest, StartsCleanAndStaysCleanStandingStill) {
    EXPECT_EQ(front->getFloat("_Blend"), 0);
    rt.runFrames(100, kFrame);
    EXPECT_EQ(front->getFloat("_Blend"), 0);
}

TEST_F(TyreMudTest, ASpeedReadingOfFiftyMakesACleanTyreFullyMuddyInTwoSeconds) {
    car->speed = 50;
    // A speed of 50 adds 0.5 a second, so 50 frames of 0.02 s give 0.5 and 100 give 1. The third
    // second shows that the blend stops at exactly 1.
    rt.runFrames(50, kFrame);  // 1 s
    EXPECT_NEAR(front->getFloat("_Blend"), 0.5f, 1e-4);
    EXPECT_NEAR(rear->getFloat("_Blend"), 0.5f, 1e-4);
    rt.runFrames(50, kFrame);
    EXPECT_NEAR(front->getFloat("_Blend"), 1, 1e-4);
    rt.runFrames(50, kFrame);
    EXPECT_EQ(front->getFloat("_Blend"), 1);
    EXPECT_EQ(rear->getFloat("_Blend"), 1);
}

TEST_F(TyreMudTest, TheFirstTyreDecidesForAll) {
    car->speed = 50;
    front->setFloat("_Blend", 1);  // washed tyres are set back together; this one was not
    // The rear tyre is clean and would reach 0.1 in these ten frames, but the full first tyre
    // stops the growth for both.
    rt.runFrames(10, kFrame);
    EXPECT_EQ(rear->getFloat("_Blend"), 0);
}

}  // namespace
}  // namespace offroad
