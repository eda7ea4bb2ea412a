#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace offroad {

// A strip through a list of points (a tow line, a cable), in world space by default or in the
// object's own space.
class LineRenderer : public Renderer {
    OFFROAD_COMPONENT(LineRenderer)
  public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor{1.0f};
    Color endColor{1.0f};

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int count);
    // Throws EngineError for an index outside the line.
    Vec3 getPosition(int index) const;
    void setPosition(int index, const Vec3& position);

    // The points' box in the world, widened by half the widest end.
    Bounds bounds() const override;

  private:
    void requireIndex(int index) const;
};

}  // namespace offroad
