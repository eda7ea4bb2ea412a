#pragma once

#include <string>
#include <vector>

namespace offroad {

class Clock;
class Component;
class Runtime;

// The game's own components of a loaded level: every enabled behaviour on an active object that
// is not one of the engine's parts (physics, looks, sound, UI). The frame benchmarks call these
// directly to measure the gameplay alone, without the physics and the runtime around it.
std::vector<Component*> gameplayComponents(const Runtime& runtime);

// Loads a career level of the built-in content with one mission state chosen, as the level
// starts when a player picks that mission.
void loadMission(Runtime& runtime, const std::string& scene, int state);

// One frame of those components alone: a physics step's worth of step work, then the frame's
// callbacks.
void gameplayFrame(Clock& clock, const std::vector<Component*>& gameplay);

}  // namespace offroad
