#pragma once

#include <cstdint>

#include "engine/render/Renderer.h"

namespace offroad {

// Draws the mesh of the MeshFilter on its object.
class MeshRenderer : public Renderer {
    OFFROAD_COMPONENT(MeshRenderer)
  public:
    // The filter's mesh box in the world; a point at the object without a mesh.
    Bounds bounds() const override;

  private:
    // The world box as last worked out, with the mesh box and the pose stamp it came from:
    // most renderers stand still, and the visibility pass asks for every one each frame.
    mutable Bounds world_;
    mutable Bounds worldFrom_;
    mutable std::uint64_t worldStamp_ = ~std::uint64_t{0};
};

}  // namespace offroad
