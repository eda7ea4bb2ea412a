#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace offroad {

class Mesh;
class Terrain;

// Triangles ready for the GPU: positions and normals in the shape's own space, a colour per
// vertex (white where the surface takes its material's colour alone).
struct Geometry {
    struct Vertex {
        Vec3 position;
        Vec3 normal;
        Color color{1.0f};
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// The basic shapes at the engine's unit sizes: "Cube" (1 m), "Sphere" (1 m across), "Capsule"
// and "Cylinder" (2 m tall along y, 1 m across), "Plane" (10 m, facing up), "Quad" (1 m, facing
// −z). Empty for any other name.
std::optional<Geometry> shapeGeometry(std::string_view shape);

// A scene-made mesh: a primitive's shape when it is named after one (in the colours the mesh's
// vertices carry, if it has any), else its vertices taken three by three as triangles, each
// flat-shaded.
Geometry meshGeometry(const Mesh& mesh);

// `shape` carried into world space by `model` and tinted `color`, added to `g`: normals stay
// square to the surfaces under any scale. Vehicles and buildings are made of many boxes, and a
// software renderer pays for each draw call on the calling thread: gathered into one buffer,
// a frame's boxes cost one.
void addPlaced(Geometry& g, const Geometry& shape, const glm::mat4& model, const Color& color);

// The colour a terrain shows where its painted layers mix as `weights`: the first layer is
// mud (dark and wet), then grass, rock and sand; unpainted ground is grass. The alpha channel
// carries the wetness the shader turns into a sheen.
Color terrainTint(const std::vector<float>& weights);

// Levels of detail of a terrain patch: every grid line, every second, every fourth.
inline constexpr int kTerrainDetailLevels = 3;

// A square patch of a terrain's grid: for each level of detail, the run of indices of its
// triangles at that level, and the box they lie in. Each level carries a skirt, a strip hanging
// below the patch's edges, so no gap shows where it meets a neighbour drawn at another level.
struct TerrainPatch {
    struct Run {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };
    std::array<Run, kTerrainDetailLevels> levels;
    Vec3 min{0.0f}, max{0.0f};
};

// The terrain's surface in its own space (origin at the terrain's corner), one vertex per
// height sample (at most 129 a side), tinted by the alphamap cell under it, then the skirts'
// vertices. Its triangles are stored patch by patch, so a view draws only the patches in front
// of it, the distant ones coarser. Level 0 of every patch together is the whole surface.
struct TerrainMesh {
    Geometry geometry;
    std::vector<TerrainPatch> patches;
    float patchLength = 0;  // metres a patch spans
};
TerrainMesh terrainGeometry(const Terrain& terrain);

}  // namespace offroad
