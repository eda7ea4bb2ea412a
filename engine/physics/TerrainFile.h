#pragma once

#include <filesystem>
#include <string>

#include "engine/physics/Terrain.h"

namespace offroad {

// What a terrain is made of, as generated and as stored: its size, its heights (0 to 1 of the
// size's height) and its painted layers.
struct TerrainData {
    Vec3 size{100.0f, 20.0f, 100.0f};
    TerrainGrid heights;
    TerrainAlphamap alphamap;
};

// The compact binary form of a generated terrain (".terrain"), little-endian:
//   "OTRN", u32 version (1), f32 size x y z, u32 height width and depth, u32 alphamap width,
//   depth and layer count, u16 per height sample (row by row along z, 0 to 65535 for 0 to 1),
//   u8 per alphamap weight (cell by cell, the layers of a cell together, 0 to 255 for 0 to 1).
// A 513 × 513 terrain with 4 layers on 256 × 256 cells is 0.8 MB, where the same in JSON rows
// would be ten times that and slow to parse. Heights keep 1/65535 of the height range (3 mm
// on 200 m), weights 1/255.
namespace terrainfile {

std::string encode(const TerrainData& data);
// Throws SceneError naming `file` and what is wrong with the bytes.
TerrainData decode(const std::string& bytes, const std::string& file);

TerrainData read(const std::filesystem::path& file);
// Throws SceneError when the file cannot be written.
void write(const std::filesystem::path& file, const TerrainData& data);

}  // namespace terrainfile

}  // namespace offroad
