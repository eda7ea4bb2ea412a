#pragma once

#include "engine/core/Math.h"

namespace offroad::tyre {

// How a tyre's grip depends on how it slips. The slip ratio is the tread's speed against the
// ground's along the rolling direction, over the ground speed (positive spinning, −1 locked);
// the slip angle is the angle between where the wheel points and where it goes, in degrees.
// The two combine into one slip, each measured against the slip where its grip peaks, so that
// a wheel that spins or locks has used its grip along the road and has little left across it.
//
// The grip share rises from nothing with the slip, peaks at a combined slip of 1 and then falls
// off towards the sliding share: a sliding tyre grips less than one at the edge of sliding.
struct Curve {
    float peakSlipRatio = 0.12f;
    float peakSlipAngle = 8.0f;  // degrees
    float slidingShare = 0.85f;  // of the peak grip, at full slide
    // How fast the grip falls past the peak, per unit of combined slip.
    float falloff = 0.6f;
};

// Along and across the rolling direction: both shares of the load times the surface's grip.
struct Force {
    float along = 0.0f;
    float across = 0.0f;
};

float combinedSlip(const Curve& curve, float slipRatio, float slipAngleDegrees);
// The grip share at a combined slip: 0 at no slip, 1 at the peak, falling to the sliding share.
float gripShare(const Curve& curve, float combined);
// The force a tyre passes on at a slip ratio and angle, pointing against the slip.
Force force(const Curve& curve, float slipRatio, float slipAngleDegrees);
// The most grip a tyre may use before it starts to slide, at the slip it has now: the whole of
// it below the peak (the tyre holds), the falling curve beyond.
float gripLimit(const Curve& curve, float combined);

}  // namespace offroad::tyre
