/*
 * Keeps a line's points and computes the world box that encloses them. Both point accessors go
 * through requireIndex(), so a bad index throws before the vector is touched.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/EngineError.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(LineRenderer, Renderer) {
    OFFROAD_FIELD(positions);
    OFFROAD_FIELD(useWorldSpace);
    OFFROAD_FIELD(startWidth);
    OFFROAD_FIELD(endWidth);
    OFFROAD_FIELD(startColor);
    OFFROAD_FIELD(endColor);
}

void LineRenderer::setPositionCount(int count) {
    // A negative count is clamped to zero first, since the cast would turn it into a huge size.
    // Shrinking drops points from the end; added ones start at the origin.
    positions.resize(static_cast<std::size_t>(std::max(count, 0)), Vec3(0.0f));
}

void LineRenderer::requireIndex(int index) const {
    if (index >= 0 && index < positionCount()) return;
    throw EngineError("the line renderer on " + gameObject().path() + " has " +
                      std::to_string(positionCount()) + " points, no point " +
                      std::to_string(index));
}

Vec3 LineRenderer::getPosition(int index) const {
    requireIndex(index);
    return positions[static_cast<std::size_t>(index)];
}

void LineRenderer::setPosition(int index, const Vec3& position) {
    requireIndex(index);
    positions[static_cast<std::size_t>(index)] = position;
}

Bounds LineRenderer::bounds() const {
    if (positions.empty()) return Renderer::bounds();
    Bounds box = Bounds::enclosing(positions);
    if (!useWorldSpace) box = box.transformed(transform().localToWorldMatrix());
    // Widened after the transform, so the object's scale does not affect the width: ends of 1 and
    // 3 add 1.5 on every side.
    box.extents += Vec3(std::max(startWidth, endWidth) * 0.5f);
    return box;
}

}  // namespace offroad
