#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/physics/TerrainGenerator.h"
#include "engine/scene/SceneError.h"

namespace offroad {

// The level landscapes under the content folder: each description "terrains/NAME.json" and the
// file generated from it, "terrains/NAME.terrain", which the scenes load.
struct TerrainContent {
    std::string name;
    std::filesystem::path description;
    std::filesystem::path generated;
};

std::vector<TerrainContent> terrainContents(const std::filesystem::path& contentRoot);

// Whether a generated file holds what its description makes now. Heights may differ by a step
// of their 16-bit storage and a few painted cells may flip, since a compiler is free to round
// the noise's arithmetic a hair differently; anything beyond that is a stale file.
std::string staleness(const TerrainData& committed, const TerrainData& fresh);

// Adds a problem for each description that does not read and each generated file that is
// missing, unreadable or no longer what its description makes (regenerate with
// `offroad terrain`).
void checkTerrains(const std::filesystem::path& contentRoot, std::vector<ContentProblem>& problems);

}  // namespace offroad
