#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace offroad {

// What a landscape is to hold, for TerrainGenerator: a seeded rolling ground, then shapes that
// raise or sink it (ridges, valleys, a mountain, a drop), level pads, rivers, roads and bogs.
// Every coordinate is in metres from the terrain's origin: x across, z along, heights above the
// terrain's base. Lines run through their points as smooth (Catmull-Rom) curves.
//
// A description file is JSON:
//   { "seed": 7, "size": [1000, 160, 1000], "samples": 513, "alphamapCells": 256,
//     "layers": {"bog": 0, "ground": 1, "steep": 2, "road": 3, "steepDegrees": 30},
//     "base": {"height": 40, "relief": 10, "scale": 220},
//     "shapes": [{"points": [[x, z], ...], "height": -30, "radius": 40, "falloff": 200}],
//     "pads": [{"center": [x, z], "height": 42, "radius": 30, "falloff": 25}],
//     "rivers": [{"points": [[x, z, depth], ...], "width": 14, "banks": 8, "freeboard": 1,
//                 "crossing": "ford" | "bridge"}],
//     "roads": [{"points": [[x, z] or [x, z, height], ...], "width": 7, "shoulder": 6,
//                "maxGrade": 0.15, "maxCrossSlope": 0.05}],
//     "bogs": [{"center": [x, z], "radius": 25, "depth": 0.3}] }
struct TerrainDescription {
    struct Layers {
        int bog = 0;
        int ground = 1;
        int steep = 2;
        int road = 3;
        float steepDegrees = 30;
        int count() const;
    };
    struct Base {
        float height = 40;  // metres
        float relief = 10;  // metres, the noise's swing either way
        float scale = 200;  // metres, the size of its largest hills
    };
    // Adds `height` (negative sinks) within `radius` of the line, fading to nothing over
    // `falloff` beyond it.
    struct Shape {
        std::vector<Vec2> points;
        float height = 0;
        float radius = 0;
        float falloff = 50;
    };
    // Levels the ground at `height` within `radius` of the centre, blending over `falloff`.
    struct Pad {
        Vec2 center{0};
        float height = 0;
        float radius = 10;
        float falloff = 20;
    };
    // A bed cut below the ground, its water surface `freeboard` under the banks and falling
    // (never rising) from the first point to the last; `depths` per point, the water's depth
    // there. A "ford" river is cut before the roads, which then dip through it; a "bridge"
    // river is cut after them, through the road, for a bridge to span.
    struct River {
        enum class Crossing { Ford, Bridge };
        std::vector<Vec2> points;
        std::vector<float> depths;
        float width = 10;
        float banks = 6;
        float freeboard = 1;
        Crossing crossing = Crossing::Ford;
    };
    // A drivable surface, flat across, following the ground along it but never steeper than
    // `maxGrade` (rise over run); points with a height pin the road there.
    struct Road {
        std::vector<Vec2> points;
        std::vector<std::optional<float>> heights;
        float width = 7;
        float shoulder = 6;
        float maxGrade = 0.15f;
        float maxCrossSlope = 0.05f;
    };
    // Mud: the bog layer within `radius`, the ground sunk `depth` into a shallow dish.
    struct Bog {
        Vec2 center{0};
        float radius = 10;
        float depth = 0.3f;
    };

    std::uint64_t seed = 1;
    Vec3 size{1000, 160, 1000};
    int samples = 513;
    int alphamapCells = 256;
    Layers layers;
    Base base;
    std::vector<Shape> shapes;
    std::vector<Pad> pads;
    std::vector<River> rivers;
    std::vector<Road> roads;
    std::vector<Bog> bogs;
};

// Reads a description; throws SceneError listing every problem with its file and JSON path.
TerrainDescription parseTerrainDescription(const nlohmann::json& json, const std::string& file);
TerrainDescription readTerrainDescription(const std::filesystem::path& file);

}  // namespace offroad
