#pragma once

#include <vector>

#include "engine/physics/TerrainDescription.h"
#include "engine/physics/TerrainFile.h"

namespace offroad {

// A terrain made from its description, with what was laid on it.
struct GeneratedTerrain {
    // A road's centre line as carved, about a metre between points, heights in metres.
    struct RoadLine {
        std::vector<Vec3> points;
        float length = 0;
    };
    // A river's water surface at its first and last point, metres above the terrain's base.
    struct RiverLevel {
        float start = 0;
        float end = 0;
        float lowestBed = 0;
    };
    TerrainData data;
    std::vector<RoadLine> roads;
    std::vector<RiverLevel> rivers;
};

// Builds the heights and the painted layers a description asks for. Deterministic: the same
// description gives the same bytes on every run, whatever the machine, since the noise comes
// from an integer hash of the seed and the lattice point, never from the standard library's
// distributions (whose results differ between library versions).
//
// The order of the work is what keeps each promise: the ground and its shapes first, then the
// pads; fords cut before the roads so that a road dips through its ford, bridge rivers after
// them so that the bed cuts the road for a bridge; bogs last, so the mud is where it is drawn.
GeneratedTerrain generateTerrain(const TerrainDescription& description);

}  // namespace offroad
