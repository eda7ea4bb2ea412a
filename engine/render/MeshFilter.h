#pragma once

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace offroad {

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
    OFFROAD_COMPONENT(MeshFilter)
  public:
    const MeshPtr& sharedMesh() const { return mesh_; }
    void setSharedMesh(MeshPtr mesh);

    // This filter's own mesh: on first use a copy of the shared one, so that editing its
    // vertices or colours leaves other users of the shared mesh alone. Throws EngineError when
    // there is no mesh.
    MeshPtr mesh();
    // `mesh` becomes this filter's own: later edits through mesh() change it in place.
    void setMesh(MeshPtr mesh);

  private:
    MeshPtr mesh_;
    bool ownsMesh_ = false;
};

}  // namespace offroad
