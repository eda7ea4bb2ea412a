#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/render/MeshFilter.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(MeshRenderer, Renderer) {}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = getComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return Renderer::bounds();
    const Bounds& local = filter->sharedMesh()->bounds;
    // Every stamp is taken once, so the newest one on the way to the root moves whenever the
    // world pose may have.
    std::uint64_t stamp = 0;
    for (const Transform* t = &transform(); t; t = t->parent())
        stamp = std::max(stamp, t->changeStamp());
    if (stamp != worldStamp_ || local.center != worldFrom_.center ||
        local.extents != worldFrom_.extents) {
        world_ = local.transformed(transform().localToWorldMatrix());
        worldFrom_ = local;
        worldStamp_ = stamp;
    }
    return world_;
}

}  // namespace offroad
