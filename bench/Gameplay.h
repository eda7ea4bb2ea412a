#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"

namespace offroad {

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

// The gameplay-alone benchmark of a level that `Level` prepares: it holds the runtime `rt` and
// the `gameplay` components to time. Registered as
//   BENCHMARK_TEMPLATE(benchmarkGameplayFrame, Level)->Name("BM_...")
template <class Level>
void benchmarkGameplayFrame(benchmark::State& state) {
    Level level;
    Clock& clock = level.rt.clock();
    for (auto _ : state)
        gameplayFrame(clock, level.gameplay);
    state.counters["components"] = static_cast<double>(level.gameplay.size());
}

}  // namespace offroad
