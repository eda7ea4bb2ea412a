/*
 * Finds a mesh renderer's world box by transforming the mesh's stored box, so vertices moved
 * without recalculateBounds() do not change the result.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(MeshRenderer, Renderer) {}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = getComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return Renderer::bounds();
    return filter->sharedMesh()->bounds.transformed(transform().localToWorldMatrix());
}

}  // namespace offroad
