#pragma once

#include <filesystem>

namespace offroad {

class Runtime;

// Reads the physics settings of a game (content/settings/Physics.json):
//   { "gravity": [0, -9.81, 0],
//     "ignoreCollisions": { "Vehicle": ["Water", "UI"], ... },
//     "surfaces": { "dirt": { "grip": 1.0, "rollingResistance": 0.02 }, ... },
//     "terrainLayers": ["mud", "grass", "dirt"] }
// Every pair of layers collides unless listed; a terrain's texture layer i is the surface
// terrainLayers[i]; the layers are named as the runtime names them
// (or given by index). Throws SceneError naming the file and the place of every problem found,
// and changes nothing then.
void loadPhysicsSettings(Runtime& runtime, const std::filesystem::path& file);

}  // namespace offroad
