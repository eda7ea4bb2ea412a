/*
 * Folds a growing value into a triangle wave and evaluates a curve through a list of points,
 * picking a segment from the fraction and blending the four points around it.
 */
#include "engine/core/Path.h"

#include <algorithm>
#include <cmath>

namespace offroad::math {

float pingPong(float t, float length) {
    if (!(length > 0)) return 0;
    // With length 3, t = 4 gives cycle 4 and a result of 3 - |4 - 3| = 2.
    const float cycle = std::fmod(std::abs(t), 2 * length);
    return length - std::abs(cycle - length);
}

namespace {
Vec3 catmullRom(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float u) {
    return 0.5f * ((-a + 3.0f * b - 3.0f * c + d) * (u * u * u) +
                   (2.0f * a - 5.0f * b + 4.0f * c - d) * (u * u) + (-a + c) * u + 2.0f * b);
}
}  // namespace

Vec3 pointOnPath(std::span<const Vec3> points, float fraction) {
    if (points.empty()) return Vec3{0};
    if (points.size() == 1) return points.front();
    const float t = std::isnan(fraction) ? 0.0f : clamp01(fraction);
    const int segments = static_cast<int>(points.size()) - 1;
    // At fraction 1 the product equals the segment count; the min keeps the last segment, where u
    // = 1 lands on the final point.
    const int segment = std::min(static_cast<int>(t * segments), segments - 1);
    const float u = t * segments - segment;
    // Control points outside the path are the neighbours mirrored through the end points.
    const auto at = [&](int i) -> Vec3 {
        if (i < 0) return 2.0f * points[0] - points[1];
        if (i > segments) return 2.0f * points[segments] - points[segments - 1];
        return points[i];
    };
    return catmullRom(at(segment - 1), at(segment), at(segment + 1), at(segment + 2), u);
}

}  // namespace offroad::math
