/*
 * Turns a wheel's slip into shares of its grip: each slip is divided by its peak value, the two
 * are joined as a vector's length, and one curve maps that length to a share.
 */
#include "engine/physics/TyreModel.h"

#include <algorithm>
#include <cmath>

namespace offroad::tyre {

float combinedSlip(const Curve& curve, float slipRatio, float slipAngleDegrees) {
    const float along = slipRatio / std::max(curve.peakSlipRatio, 1e-4f);
    const float across = slipAngleDegrees / std::max(curve.peakSlipAngle, 1e-4f);
    return std::hypot(along, across);
}

float gripShare(const Curve& curve, float combined) {
    const float s = std::abs(combined);
    if (s <= 1.0f) return std::sin(s * glm::half_pi<float>());
    // Equals 1 at s = 1, where the sine ends, so the grip has no jump; with the default curve a
    // combined slip of 2 gives 0.85 + 0.15 * exp(-0.6), about 0.93.
    return curve.slidingShare + (1.0f - curve.slidingShare) * std::exp(-curve.falloff * (s - 1.0f));
}

Force force(const Curve& curve, float slipRatio, float slipAngleDegrees) {
    const float along = slipRatio / std::max(curve.peakSlipRatio, 1e-4f);
    const float across = slipAngleDegrees / std::max(curve.peakSlipAngle, 1e-4f);
    const float combined = std::hypot(along, across);
    // Without slip there is no direction to push against, and the divisions below would be 0 / 0.
    if (combined <= 0.0f) return {};
    const float share = gripShare(curve, combined);
    return {-share * along / combined, -share * across / combined};
}

float gripLimit(const Curve& curve, float combined) {
    return std::abs(combined) <= 1.0f ? 1.0f : gripShare(curve, combined);
}

}  // namespace offroad::tyre
