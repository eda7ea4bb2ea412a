#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/gl/Geometry.h"
#include "client/gl/GpuMesh.h"
#include "client/gl/ShaderProgram.h"

namespace offroad {

class Camera;
class Mesh;
class Runtime;
class Terrain;

// Draws the 3D view of the running scene through its main camera: the sky, the terrains tinted
// by their painted layers, every visible mesh renderer in its material's colour, solid
// colliders that have no mesh as their shape, wheels at their wheel-collider poses, line
// renderers, particle systems as soft round camera-facing puffs, and translucent water, all under
// the scene's fog and one directional light. With no main camera it clears to the menu backdrop.
class SceneDrawer {
  public:
    SceneDrawer();
    ~SceneDrawer();

    void draw(Runtime& runtime, int width, int height);

  private:
    struct View {
        glm::mat4 viewProj;
        Vec3 eye, right, up;
        Vec3 fogColor;
        float fogDensity;
    };
    struct Translucent {
        const GpuMesh* mesh;
        glm::mat4 model;
        Color color;
        float distance;
    };
    // A basic shape: on the GPU to draw alone, and its vertices to gather into a batch.
    struct Shape {
        std::unique_ptr<GpuMesh> gpu;
        Geometry geometry;
    };
    struct CachedMesh {
        std::weak_ptr<Mesh> source;
        std::unique_ptr<GpuMesh> gpu;
    };
    struct CachedTerrain {
        const void* heights = nullptr;
        const void* alphamap = nullptr;
        Vec3 size{0.0f};
        std::unique_ptr<GpuMesh> gpu;
        std::vector<TerrainPatch> patches;
        float patchLength = 0;
    };

    View viewOf(Runtime& runtime, const Camera& camera, int width, int height) const;
    void drawSky(const View& view);
    void drawTerrains(Runtime& runtime, const View& view);
    void drawRenderers(Runtime& runtime, const View& view);
    void drawColliders(Runtime& runtime);
    void drawWheels(Runtime& runtime);
    void drawLinesAndParticles(Runtime& runtime, const View& view);
    void drawTranslucent(const View& view);
    // The lit program's uniforms for one mesh drawn at `model`.
    void placeLit(const glm::mat4& model, const Color& color, float terrain);
    void drawSolid(const GpuMesh& mesh, const glm::mat4& model, const Color& color,
                   float terrain = 0.0f);
    void drawVisiblePatches(const CachedTerrain& terrain, const glm::mat4& model, const View& view);
    // The basic shape of that name, or null when there is none.
    const Shape* primitive(const std::string& name);
    // One of the basic shapes, by a name known to be one.
    const GpuMesh& shape(const std::string& name);
    const GpuMesh* meshFor(const std::shared_ptr<Mesh>& mesh);
    // The vertices of a mesh small enough to be drawn in the frame's batch, or null.
    const Geometry* batchable(const Mesh& mesh);
    // Boxes, quads and cylinders (a tyre, a trunk, a post: 150 vertices); spheres and capsules
    // are drawn alone, their vertices too many to copy each frame.
    static constexpr std::size_t kBatchedVertices = 160;

    ShaderProgram lit_;
    ShaderProgram sky_;
    ShaderProgram particle_;
    std::unique_ptr<GpuMesh> skyTriangle_;
    std::unique_ptr<GpuMesh> batch_;      // this frame's small solid meshes, in world space
    std::unique_ptr<GpuMesh> dynamic_;    // this frame's lines
    std::unique_ptr<GpuMesh> particles_;  // this frame's particle quads
    std::map<std::string, Shape> shapes_;
    std::unordered_map<const Mesh*, CachedMesh> meshes_;
    std::unordered_map<const Terrain*, CachedTerrain> terrains_;
    std::vector<Translucent> translucent_;
};

}  // namespace offroad
