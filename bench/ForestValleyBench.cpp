// A frame of the forest valley's log river, its heaviest mission: the real scene on its terrain,
// with the jeep driven into the ford while the river launches logs at it. The gameplay alone (every
// game component of the level as the frame would call it) and the whole frame with physics.
#include <benchmark/benchmark.h>

#include "bench/Gameplay.h"

#include <filesystem>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/SelectStateAndCar.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLogRiver = 8;

struct LogRiver {
    Runtime rt;
    std::vector<Component*> gameplay;

    LogRiver() {
        const std::filesystem::path content(OFFROAD_CONTENT_DIR);
        rt.layers().setName(8, "Vehicle");
        rt.scenes().setContentRoot(content);
        SceneLoader(rt, content).loadFile(content / "scenes" / "Level2.json");
        rt.require("GameCanvas").getComponent<SelectStateAndCar>()->CurrentState = kLogRiver;
        // Half gas straight ahead: from its start the jeep reaches the ford in a few seconds.
        rt.service<Input>().setAxis("Vertical", 0.5f);
        rt.runFrames(600, kFrame);
        gameplay = gameplayComponents(rt);
    }
};

void BM_LogRiverGameplayFrame(benchmark::State& state) {
    LogRiver level;
    Clock& clock = level.rt.clock();
    for (auto _ : state) {
        clock.beginFixedStep();
        for (Component* c : level.gameplay)
            c->fixedUpdate();
        clock.endFixedStep();
        for (Component* c : level.gameplay)
            c->update();
        for (Component* c : level.gameplay)
            c->lateUpdate();
    }
    state.counters["components"] = static_cast<double>(level.gameplay.size());
}
BENCHMARK(BM_LogRiverGameplayFrame)->Unit(benchmark::kMicrosecond);

void BM_LogRiverWholeFrame(benchmark::State& state) {
    LogRiver level;
    for (auto _ : state)
        level.rt.frame(kFrame);
    state.counters["objects"] = static_cast<double>(level.rt.objectCount());
}
BENCHMARK(BM_LogRiverWholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace offroad
