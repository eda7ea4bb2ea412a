#pragma once

#include <vector>

namespace offroad {

class Component;
class Runtime;

// The game's own components of a loaded level: every enabled behaviour on an active object that
// is not one of the engine's parts (physics, looks, sound, UI). The frame benchmarks call these
// directly to measure the gameplay alone, without the physics and the runtime around it.
std::vector<Component*> gameplayComponents(const Runtime& runtime);

}  // namespace offroad
