#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace offroad {

// An axis-aligned box: what a renderer covers, in its mesh's space or in the world.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};  // half the size

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }

    static Bounds fromMinMax(const Vec3& min, const Vec3& max);
    // The smallest box holding every point; an empty list gives an empty box at the origin.
    static Bounds enclosing(const std::vector<Vec3>& points);
    // The axis-aligned box around this box carried through `m` (rotation makes it grow).
    Bounds transformed(const glm::mat4& m) const;
};

}  // namespace offroad
