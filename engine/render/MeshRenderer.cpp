#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(MeshRenderer, Renderer) {}

Bounds MeshRenderer::bounds() const {
    // Components only join the end of an object's list, so the first live filter stays first
    // while it lives.
    const MeshFilter* filter = filter_.get();
    if (!filter) {
        filter = getComponent<MeshFilter>();
        filter_ = const_cast<MeshFilter*>(filter);
    }
    if (!filter || !filter->sharedMesh()) return Renderer::bounds();
    const Bounds& local = filter->sharedMesh()->bounds;
    // Every stamp is taken once, so the newest one on the way to the root moves whenever the
    // world pose may have.
    std::uint64_t stamp = 0;
    const glm::mat4& pose = transform().localToWorldMatrix(stamp);
    if (stamp != worldStamp_ || local.center != worldFrom_.center ||
        local.extents != worldFrom_.extents) {
        world_ = local.transformed(pose);
        worldFrom_ = local;
        worldStamp_ = stamp;
    }
    return world_;
}

}  // namespace offroad
