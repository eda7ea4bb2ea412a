/*
 * Checks how the exhaust smoke follows gear and throttle. The fixture hangs one particle system
 * under a vehicle whose controller is off, and the tests set gear and throttle, run frames and
 * read the emission rate and start colour back. Colour is eased over time while the throttle is
 * pressed, but a release acts within one frame.
 */
#include "game/vehicle/ExhaustSmoke.h"

#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;
// The colour the smoke eases towards while the throttle is pressed.
const Color kHaze{0.3f, 0.3f, 0.35f, 0.1f};

class ExhaustSmokeTest : public ::testing::Test {
  protected:
    ExhaustSmokeTest() {
        GameObject& vehicle = rt.createObject("Truck");
        car = &vehicle.addComponent<VehicleController>();
        car->setEnabled(false);  // gear and throttle are set by hand
        smoke = &rt.createObject("Exhaust", &vehicle.transform()).addComponent<ParticleSystem>();
        // The second pipe is missing, as on a vehicle with one exhaust.
        car->exhaustEffects = {Ref<ParticleSystem>(smoke), Ref<ParticleSystem>()};
        // Added after the pipe list is filled, so the list is complete whenever the component
        // first reads it.
        vehicle.addComponent<ExhaustSmoke>();
    }
    Runtime rt;
    VehicleController* car = nullptr;
    ParticleSystem* smoke = nullptr;
};

// From black, one frame covers 0.02 of the way to the haze, so blue reaches 0.35 × 0.02 = 0.007.
// After 500 frames the remainder is about 0.98^500, far below the tolerance.
TEST_F(ExhaustSmokeTest, FirstGearSmokesWithTheThrottle) {
    car->currentGear = 0;
    car->throttleInput = 0.5f;
    smoke->startColor = Color(0, 0, 0, 1);
    rt.frame(kFrame);
    EXPECT_EQ(smoke->emissionRate, FloatRange::constant(40));
    EXPECT_NEAR(smoke->startColor.z, 0.35f * kFrame, 1e-5);
    rt.runFrames(500, kFrame);
    EXPECT_NEAR(glm::distance(smoke->startColor, kHaze), 0, 1e-3);
}

// Gear 2 lowers the rate by the frame time's share, from 80 to 78.4, and moves the colour four
// times as fast: blue reaches 0.028 in one frame.
TEST_F(ExhaustSmokeTest, HigherGearsThinTheSmokeAndGreyItFaster) {
    car->currentGear = 2;
    car->throttleInput = 1;
    smoke->emissionRate = FloatRange::constant(80);
    smoke->startColor = Color(0, 0, 0, 1);
    rt.frame(kFrame);
    EXPECT_NEAR(smoke->emissionRate.max, 80 * (1 - kFrame), 1e-3);
    EXPECT_NEAR(smoke->startColor.z, 0.35f * 4 * kFrame, 1e-5);
}

TEST_F(ExhaustSmokeTest, ReleasingTheThrottleTurnsTheSmokeBlackAtOnce) {
    car->throttleInput = 1;
    // Two seconds of throttle first, so there is colour and emission to lose.
    rt.runFrames(100, kFrame);
    car->throttleInput = 0;
    rt.frame(kFrame);
    EXPECT_EQ(smoke->startColor, Color(0, 0, 0, 1));
    EXPECT_EQ(smoke->emissionRate, FloatRange::constant(0));
}

}  // namespace
}  // namespace offroad
