#include "engine/render/Bounds.h"

namespace offroad {

Bounds Bounds::fromMinMax(const Vec3& min, const Vec3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
}

Bounds Bounds::enclosing(const std::vector<Vec3>& points) {
    if (points.empty()) return {};
    Vec3 lo = points.front(), hi = points.front();
    for (const Vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return fromMinMax(lo, hi);
}

Bounds Bounds::transformed(const glm::mat4& m) const {
    const Vec3 c = Vec3(m * glm::vec4(center, 1.0f));
    // Each world axis gathers the absolute contributions of the three box axes.
    const glm::mat3 abs(Vec3(glm::abs(m[0])), Vec3(glm::abs(m[1])), Vec3(glm::abs(m[2])));
    return {c, abs * extents};
}

}  // namespace offroad
