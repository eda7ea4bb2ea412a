#pragma once

#include <vector>

namespace offroad {

class Clock;
class Component;
class Runtime;

// Loads a level scene of the game's content straight into the runtime, in the career mission
// `state`, as the menu would start it.
void loadMission(Runtime& runtime, const char* sceneFile, int state);

// The game's own components of a loaded level: every enabled behaviour on an active object that
// is not one of the engine's parts (physics, looks, sound, UI). The frame benchmarks call these
// directly to measure the gameplay alone, without the physics and the runtime around it.
std::vector<Component*> gameplayComponents(const Runtime& runtime);

// One frame of those components alone: a physics step's worth of step work, then the frame's
// callbacks.
void gameplayFrame(Clock& clock, const std::vector<Component*>& gameplay);

}  // namespace offroad
