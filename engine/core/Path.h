#pragma once

#include <span>

#include "engine/core/Math.h"

namespace offroad::math {

// A value that climbs from 0 to `length` and falls back to 0 as `t` grows: a triangle wave
// with a period of 2 × `length`. Negative `t` mirrors positive; an empty range gives 0.
float pingPong(float t, float length);

// The point at `fraction` (clamped to 0..1) along a Catmull-Rom curve through `points`, each
// segment taking an equal share of the fraction. The curve passes through every point; its
// ends are shaped by mirroring the second and the second-last point, so a two-point path is the
// straight line between them. No points give the origin, one point gives that point.
Vec3 pointOnPath(std::span<const Vec3> points, float fraction);

}  // namespace offroad::math
