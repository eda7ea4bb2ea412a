/*
 * Lets filters share a mesh until one asks for its own, with ownsMesh_ telling whether mesh_ may
 * be handed out for editing as it is.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/EngineError.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(MeshFilter, Component) {
    t.property("mesh", &MeshFilter::sharedMesh, &MeshFilter::setSharedMesh);
}

void MeshFilter::setSharedMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    ownsMesh_ = false;
}

MeshPtr MeshFilter::mesh() {
    if (!mesh_) throw EngineError("the mesh filter on " + gameObject().path() + " has no mesh");
    if (!ownsMesh_) {
        // Only this filter's pointer moves to the copy; the flag stops later calls from copying
        // again.
        mesh_ = std::make_shared<Mesh>(*mesh_);
        ownsMesh_ = true;
    }
    return mesh_;
}

void MeshFilter::setMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    ownsMesh_ = true;
}

}  // namespace offroad
