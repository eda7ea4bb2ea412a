/*
 * Keeps the named ground surfaces and maps terrain layers to them by index, with index 0 as the
 * answer to any failed lookup.
 */
#include "engine/physics/Surfaces.h"

#include <algorithm>

namespace offroad {

SurfaceTable::SurfaceTable() : surfaces_{Surface{"default", 1.0f, 0.0f}} {}

int SurfaceTable::find(std::string_view name) const {
    for (std::size_t i = 0; i < surfaces_.size(); ++i) {
        if (surfaces_[i].name == name) return static_cast<int>(i);
    }
    return kDefault;
}

bool SurfaceTable::contains(std::string_view name) const {
    return std::any_of(surfaces_.begin(), surfaces_.end(),
                       [&](const Surface& s) { return s.name == name; });
}

int SurfaceTable::forTerrainLayer(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(terrainLayers_.size())) return kDefault;
    return terrainLayers_[static_cast<std::size_t>(layer)];
}

// Replacing in place keeps the index, so layer entries that point to it stay valid.
void SurfaceTable::set(Surface surface) {
    if (contains(surface.name)) {
        surfaces_[static_cast<std::size_t>(find(surface.name))] = std::move(surface);
    } else {
        surfaces_.push_back(std::move(surface));
    }
}

// Names become indices here, once: a surface added later is not picked up by layers already mapped
// to the default.
void SurfaceTable::setTerrainLayers(const std::vector<std::string>& names) {
    terrainLayers_.clear();
    for (const std::string& name : names)
        terrainLayers_.push_back(find(name));
}

}  // namespace offroad
