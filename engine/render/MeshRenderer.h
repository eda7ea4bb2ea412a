#pragma once

#include <cstdint>

#include "engine/render/Renderer.h"
#include "engine/scene/Ref.h"

namespace offroad {

class MeshFilter;

// Draws the mesh of the MeshFilter on its object.
class MeshRenderer : public Renderer {
    OFFROAD_COMPONENT(MeshRenderer)
  public:
    // The filter's mesh box in the world; a point at the object without a mesh.
    Bounds bounds() const override;

  private:
    // The object's first filter, looked for again only once it is gone.
    mutable Ref<MeshFilter> filter_;
    // The world box as last worked out, with the mesh box and the pose stamp it came from:
    // most renderers stand still, and the visibility pass asks for every one each frame.
    mutable Bounds world_;
    mutable Bounds worldFrom_;
    mutable std::uint64_t worldStamp_ = ~std::uint64_t{0};
};

}  // namespace offroad
