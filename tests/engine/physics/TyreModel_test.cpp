/*
 * Probes the tyre force curve as a plain function of slip ratio and slip angle, with no physics
 * scene. The tests check its shape more than its exact values: a rise to a peak of 1, a fall
 * towards the sliding share, less side force when a wheel also slips lengthwise, and a grip limit
 * that does not drop before the peak.
 */
#include "engine/physics/TyreModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace offroad {
namespace {

// The default curve, shared by all the tests. The slips below are chosen for it: its peaks lie at
// a ratio of 0.12 and an angle of 8 degrees, so other defaults would need other cases.
const tyre::Curve kCurve;

TEST(TyreModel, GripRisesToAPeakThenFallsOffTowardsSliding) {
    // Pure slip along the road (ratios) and across it (angles), in rising order.
    struct Case {
        const char* name;
        float ratio;
        float angle;
    };
    const Case rising[] = {{"ratio 0.02", 0.02f, 0}, {"ratio 0.06", 0.06f, 0},
                           {"ratio 0.12", 0.12f, 0}, {"angle 2", 0, 2},
                           {"angle 5", 0, 5},        {"angle 8", 0, 8}};
    const Case falling[] = {{"ratio 0.3", 0.3f, 0}, {"ratio 1 (spinning)", 1, 0},
                            {"ratio 4", 4, 0},      {"angle 15", 0, 15},
                            {"angle 40", 0, 40},    {"angle 80", 0, 80}};
    // The length of the combined force, which leaves out its direction and sign.
    auto share = [](const Case& c) {
        const tyre::Force f = tyre::force(kCurve, c.ratio, c.angle);
        return std::hypot(f.along, f.across);
    };
    float last = 0;
    for (const Case& c : rising) {
        if (c.ratio == 0 && c.angle == 2) last = 0;  // the angles start again from no slip
        EXPECT_GT(share(c), last) << c.name << ": still rising";
        last = share(c);
    }
    EXPECT_NEAR(share(rising[2]), 1.0f, 1e-5f) << "the peak along the road";
    EXPECT_NEAR(share(rising[5]), 1.0f, 1e-5f) << "the peak across it";
    for (const Case& c : falling) {
        EXPECT_LT(share(c), 1.0f) << c.name << ": past the peak";
        // A slide keeps at least the curve's sliding share; the small allowance is for rounding.
        EXPECT_GE(share(c), kCurve.slidingShare - 1e-5f) << c.name << ": a slide still grips";
    }
    EXPECT_GT(share(falling[0]), share(falling[2])) << "the more it spins, the less it grips";
    EXPECT_GT(share(falling[3]), share(falling[5]));
}

TEST(TyreModel, AWheelThatSpinsOrLocksLosesItsSideGrip) {
    const float angle = 5;  // a steady turn
    // The side force at the same angle with no slip along the road is the yardstick for every case
    // below.
    const float rolling = std::abs(tyre::force(kCurve, 0, angle).across);
    struct Case {
        const char* name;
        float ratio;
        float mostSideShare;  // of the side force of a wheel that rolls
    } cases[] = {{"a little drive", 0.05f, 0.95f},
                 {"spinning", 1.0f, 0.1f},
                 {"locked", -1.0f, 0.1f},
                 {"spinning hard", 4.0f, 0.03f}};
    for (const auto& c : cases) {
        const tyre::Force f = tyre::force(kCurve, c.ratio, angle);
        EXPECT_LT(std::abs(f.across), c.mostSideShare * rolling) << c.name;
        // The product is negative when the signs differ: a spinning wheel has a ratio above 0 and
        // a force below 0, a locked one the reverse.
        EXPECT_LT(f.along * c.ratio, 0.0f) << c.name << ": the force opposes the slip";
    }
}

TEST(TyreModel, TheLimitHoldsUpToThePeakAndFollowsTheCurveBeyond) {
    for (float s : {0.0f, 0.5f, 1.0f})
        EXPECT_FLOAT_EQ(tyre::gripLimit(kCurve, s), 1.0f) << s;
    for (float s : {1.5f, 3.0f, 10.0f})
        EXPECT_FLOAT_EQ(tyre::gripLimit(kCurve, s), tyre::gripShare(kCurve, s)) << s;
}

}  // namespace
}  // namespace offroad
