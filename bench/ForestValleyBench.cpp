// A frame of the forest valley's log river, its heaviest mission: the real scene on its terrain,
// with the jeep driven into the ford while the river launches logs at it. The gameplay alone (every
// game component of the level as the frame would call it) and the whole frame with physics.
#include <benchmark/benchmark.h>

#include "bench/Gameplay.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "game/world/RiverScript.h"
#include "game/world/SwimmableObjects.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLogRiver = 8;

struct LogRiver {
    Runtime rt;
    std::vector<Component*> gameplay;

    LogRiver() {
        loadMission(rt, "Level2", kLogRiver);
        // Half gas straight ahead: from its start the jeep reaches the ford in a few seconds.
        rt.service<Input>().setAxis("Vertical", 0.5f);
        rt.runFrames(600, kFrame);
        gameplay = gameplayComponents(rt);
    }
};

BENCHMARK_TEMPLATE(benchmarkGameplayFrame, LogRiver)
    ->Name("BM_LogRiverGameplayFrame")
    ->Unit(benchmark::kMicrosecond);

void BM_LogRiverWholeFrame(benchmark::State& state) {
    LogRiver level;
    for (auto _ : state)
        level.rt.frame(kFrame);
    state.counters["objects"] = static_cast<double>(level.rt.objectCount());
    state.counters["logs"] =
        static_cast<double>(level.rt.findObjectsOfType<SwimmableObjects>().size());
    state.counters["riverRunning"] =
        level.rt.require("States/State8/LogRiver").getComponent<RiverScript>()->Starts;
}
BENCHMARK(BM_LogRiverWholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace offroad
