#include "app/FeelTrial.h"

#include <gtest/gtest.h>

namespace offroad {
namespace {

// What each kind of vehicle must feel like: a truck is heavy and slow and slides before it
// rolls, the jeep is quicker, the ATV quickest and the only one allowed to tip in a hard turn.
struct Range {
    float low, high;
};
struct Expected {
    const char* vehicle;
    Range zeroTo50;           // s
    Range topHigh;            // km/h
    Range topNormal;          // km/h
    Range braking;            // m
    float steadyTurnAtLeast;  // km/h without a wheel lifting
    bool mayRollAt50;
    float steepestHighAtLeast;  // degrees
};

const Expected kExpected[] = {
    {"Truck", {7, 11}, {20, 30}, {80, 95}, {14, 22}, 50, false, 30},
    {"Jeep", {5, 8}, {25, 35}, {95, 115}, {12, 18}, 50, false, 32},
    {"Military", {8, 12}, {18, 28}, {75, 90}, {15, 24}, 50, false, 30},
    {"ATV", {4, 6}, {30, 40}, {80, 95}, {10, 15}, 45, true, 35},
};

void expectWithin(float value, Range r, const char* what) {
    EXPECT_GE(value, r.low) << what;
    EXPECT_LE(value, r.high) << what;
}

TEST(FeelTrial, EachVehicleDrivesLikeItsKind) {
    ASSERT_EQ(feelVehicles().size(), std::size(kExpected));
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.vehicle);
        const FeelFigures f = runFeelTrial(e.vehicle);
        expectWithin(f.zeroTo50Normal, e.zeroTo50, "0-50 km/h in Normal");
        expectWithin(f.topSpeedHigh, e.topHigh, "top speed in High");
        expectWithin(f.topSpeedNormal, e.topNormal, "top speed in Normal");
        expectWithin(f.brakingFrom50, e.braking, "braking from 50 km/h");
        EXPECT_GE(f.steadyTurnSpeed, e.steadyTurnAtLeast) << "a steady full-lock turn";
        if (!e.mayRollAt50) {
            EXPECT_FALSE(f.rollsAt50) << "it slides wide before it rolls";
        }
        EXPECT_GE(f.steepestHigh, e.steepestHighAtLeast) << "climbing from rest in High";
        EXPECT_GT(f.topSpeedNormal, f.topSpeedHigh) << "High is the crawling gear";
    }
}

}  // namespace
}  // namespace offroad
