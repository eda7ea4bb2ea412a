// A frame of a career level with the truck driving round in circles on the proving ground: the
// gameplay on and around the vehicle alone (controller, mud and drag, looks, rollover, HUD,
// camera rig), and the whole frame with physics.
#include <benchmark/benchmark.h>

#include "bench/Gameplay.h"

#include <cstdio>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The second career scene in miniature, made of the content's own pieces.
constexpr const char* kLevel = R"({
  "name": "BenchLevel",
  "objects": [
    { "include": "prefabs/LevelCanvas.json",
      "components": [
        { "type": "PauseResumeMenu", "InGame": "GameCanvas/InGame", "PauseMenu": "GameCanvas/PauseMenu",
          "Elementals": "GameCanvas/PauseMenu/Elementals", "myScale": "GameCanvas" },
        { "type": "SelectStateAndCar", "States": "States", "vehicles": "Vehicles", "MaxState": 0 } ],
      "children": [ { "include": "prefabs/vehicles/DrivingHud.json" } ] },
    { "name": "States", "children": [ { "name": "State0", "active": false } ] },
    { "name": "Vehicles", "children": [
      { "include": "prefabs/vehicles/Truck.json", "name": "Vehicle0", "position": [-50, 1, 60], "active": false } ] },
    { "include": "prefabs/vehicles/ProvingGround.json", "components": [ { "type": "TerrainQuality" } ] },
    { "include": "prefabs/vehicles/FollowCamera.json" }
  ]
})";

// The engine's own parts of the scene: physics, looks, sound and UI.
// The level loaded and its truck driving round in a circle on clean ground for a few seconds.
struct DrivingLevel {
    Runtime rt;
    std::vector<Component*> gameplay;

    DrivingLevel() {
        rt.layers().setName(8, "Vehicle");
        rt.prefs().setInt("LevelState", 0);
        rt.prefs().setInt("GameMode", 0);
        SceneLoader(rt, OFFROAD_CONTENT_DIR).loadText(kLevel, "BenchLevel.json");
        rt.service<Input>().setAxis("Vertical", 1);
        rt.service<Input>().setAxis("Horizontal", 0.6f);
        rt.runFrames(300, kFrame);
        gameplay = gameplayComponents(rt);
    }
};

BENCHMARK_TEMPLATE(benchmarkGameplayFrame, DrivingLevel)
    ->Name("BM_DrivingGameplayFrame")
    ->Unit(benchmark::kMicrosecond);

void BM_DrivingWholeFrame(benchmark::State& state) {
    DrivingLevel level;
    for (auto _ : state)
        level.rt.frame(kFrame);
    state.counters["speed"] =
        glm::length(level.rt.findWithTag("Player")->getComponent<Rigidbody>()->velocity()) * 3;
}
BENCHMARK(BM_DrivingWholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace offroad
