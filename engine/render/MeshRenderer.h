#pragma once

#include "engine/render/Renderer.h"

namespace offroad {

// Draws the mesh of the MeshFilter on its object.
class MeshRenderer : public Renderer {
    OFFROAD_COMPONENT(MeshRenderer)
  public:
    // The filter's mesh box in the world; a point at the object without a mesh.
    Bounds bounds() const override;
};

}  // namespace offroad
