#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace offroad {

// What the ground is made of, as a tyre feels it: how much of the tyre's grip it allows (1 is
// an ordinary road) and how hard it holds back a rolling wheel (the rolling resistance, a share
// of the wheel's load).
struct Surface {
    std::string name;
    float grip = 1.0f;
    float rollingResistance = 0.0f;
};

// The surfaces of a game, from its physics settings. A collider names its surface with its
// `material`; a terrain's surface at a point is that of its heaviest texture layer there, by
// the layer-to-surface list. Anything unnamed or unknown is the first surface, "default".
class SurfaceTable {
  public:
    static constexpr int kDefault = 0;

    SurfaceTable();

    const Surface& at(int index) const { return surfaces_[static_cast<std::size_t>(index)]; }
    // The index of the surface named so, or the default's.
    int find(std::string_view name) const;
    bool contains(std::string_view name) const;
    // The surface of a terrain texture layer.
    int forTerrainLayer(int layer) const;

    // Adds a surface, or replaces the one of the same name.
    void set(Surface surface);
    void setTerrainLayers(const std::vector<std::string>& names);

  private:
    std::vector<Surface> surfaces_;
    std::vector<int> terrainLayers_;
};

}  // namespace offroad
