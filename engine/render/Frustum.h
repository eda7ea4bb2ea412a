#pragma once

#include <array>

#include "engine/render/Bounds.h"

namespace offroad {

// The six planes bounding what a camera sees. A pass testing many boxes against one view builds
// it once: building it reads the camera's world pose, which costs more than a test.
class Frustum {
  public:
    // A plane n·x + d = 0 whose normal points into the view volume.
    struct Plane {
        Vec3 n;
        float d;
    };

    // Looking from `eye` along `forward`; tanV and tanH are the tangents of the half-angles.
    Frustum(const Vec3& eye, const Vec3& forward, const Vec3& right, const Vec3& up, float tanV,
            float tanH, float nearClip, float farClip);

    // Whether any part of a world-space box lies inside.
    bool contains(const Bounds& worldBounds) const;

  private:
    std::array<Plane, 6> planes_;
};

}  // namespace offroad
