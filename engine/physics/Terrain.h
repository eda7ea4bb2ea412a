#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace offroad {

// A grid of samples, `width` along x and `depth` along z, stored row by row along z.
struct TerrainGrid {
    int width = 0;
    int depth = 0;
    std::vector<float> values;

    static TerrainGrid filled(int width, int depth, float value);
    float at(int x, int z) const { return values[static_cast<std::size_t>(z * width + x)]; }
};

// The painted texture layers: for every cell, one weight (0 to 1) per layer.
struct TerrainAlphamap {
    int width = 0;
    int depth = 0;
    int layers = 0;
    std::vector<float> weights;  // cell by cell, row by row along z, the layers of a cell together

    float at(int x, int z, int layer) const {
        return weights[static_cast<std::size_t>((z * width + x) * layers + layer)];
    }
};

struct TerrainData;

// A generated terrain file under the content folder and what it held when it was read.
struct TerrainSource {
    std::string file;  // relative to the content folder: "terrains/Level2.terrain"
    std::shared_ptr<const TerrainData> data;
};

enum class TerrainMaterial { Standard = 0, Diffuse = 1, Specular = 2, Custom = 3 };

// A height-field landscape with painted texture layers. It starts at its object's position and
// spans `size` (x across, z along; y is the height of a sample of 1). Its collider is a
// TerrainCollider on the same object. The terrain follows its object's position and turn, not
// its scale: `size` alone says how big it is.
//
// Scene files give the samples as arrays of rows along z: "heights": [[0, 0.1], [0.2, 0.3]]
// and "alphamap": [layer 0 rows, layer 1 rows, ...]; or, for a level's landscape, as a
// generated file: "data": "terrains/Level2.terrain" sets the size, heights and alphamap.
class Terrain : public Component {
    OFFROAD_COMPONENT(Terrain)
  public:
    Terrain();

    Vec3 size() const { return size_; }
    void setSize(Vec3 size);
    // Heights from 0 to 1, at least 2 × 2 samples spread evenly over the size.
    const TerrainGrid& heights() const { return heights_; }
    void setHeights(TerrainGrid heights);
    const TerrainAlphamap& alphamap() const { return alphamap_; }
    void setAlphamap(TerrainAlphamap alphamap);
    int alphamapWidth() const { return alphamap_.width; }
    int alphamapHeight() const { return alphamap_.depth; }
    int alphamapLayers() const { return alphamap_.layers; }

    // The alphamap cell under a world point: its offset from the terrain's origin ÷ the size ×
    // the alphamap's cell count, truncated towards zero, per axis. A point beyond the edge gets
    // the edge cell.
    glm::ivec2 alphamapCell(const Vec3& worldPoint) const;
    // The layer weights of the cell under a world point; empty without painted layers.
    std::vector<float> textureMix(const Vec3& worldPoint) const;

    // The surface under a world point (its x and z), as the collider has it: world height and
    // the up-facing normal. Points beyond the edge take the nearest edge.
    float sampleHeight(const Vec3& worldPoint) const;
    // Whether a world point lies over the terrain (within its size across and along).
    bool covers(const Vec3& worldPoint) const;
    Vec3 sampleNormal(const Vec3& worldPoint) const;

    // The generated file the terrain was read from; setting one takes its size, heights and
    // alphamap.
    const TerrainSource& source() const { return source_; }
    void setSource(TerrainSource source);

    float detailObjectDensity = 1.0f;
    TerrainMaterial materialType = TerrainMaterial::Standard;

    void onEnable() override;
    void onDisable() override;

  private:
    struct Triangle {
        Vec3 a, b, c;  // in terrain space, metres
    };
    Vec2 terrainSpace(const Vec3& worldPoint) const;
    Triangle triangleUnder(const Vec3& worldPoint) const;
    void changed();

    Vec3 size_{100.0f, 20.0f, 100.0f};
    TerrainGrid heights_;
    TerrainAlphamap alphamap_;
    TerrainSource source_;
};

}  // namespace offroad
