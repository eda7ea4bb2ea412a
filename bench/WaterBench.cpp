// A frame of the river fixture with 20 logs afloat and the truck standing in the ford: the
// gameplay alone (the vehicle's behaviours, engine heat, the HUD, the camera, the river's push on
// every log and the water's hold on the truck, as the physics step would call them), and the
// whole frame with physics.
#include <benchmark/benchmark.h>

#include "bench/Gameplay.h"

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/vehicle/WaterTrigger.h"
#include "game/world/RiverScript.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLogs = 20;

// The river made long and slow, so the logs stay afloat however long the benchmark runs.
struct RiverFord {
    Runtime rt;
    std::vector<Component*> gameplay;
    RiverScript* river = nullptr;
    WaterTrigger* water = nullptr;
    std::vector<Collider*> logs;
    Collider* truck = nullptr;

    RiverFord() {
        const std::filesystem::path fixtures =
            std::filesystem::path(OFFROAD_CONTENT_DIR) / ".." / "tests" / "fixtures";
        rt.layers().setName(8, "Vehicle");
        rt.scenes().setContentRoot(fixtures);
        SceneLoader(rt, fixtures).loadFile(fixtures / "scenes" / "River.json");
        GameObject& riverObject = rt.require("River");
        riverObject.transform().setPosition({450, 0.8f, 20});
        riverObject.transform().setLocalScale({12, 2, 1000});
        river = riverObject.getComponent<RiverScript>();
        water = riverObject.getComponent<WaterTrigger>();
        river->force = 500;
        GameObject* log = rt.findTemplate("Log");
        for (int i = 0; i < kLogs; ++i) {
            const Vec3 at{-20.0f + 2.5f * static_cast<float>(i), 0.3f, 20.0f + (i % 3) * 1.5f};
            GameObject& copy = rt.instantiate(*log, at, math::fromEuler({0, 90, 0}));
            logs.push_back(copy.getComponent<Collider>());
        }
        GameObject& vehicle = *rt.findWithTag("Player");
        vehicle.getComponent<Rigidbody>()->setPosition({-35, 0.7f, 17});
        truck = vehicle.getComponent<Collider>();
        rt.runFrames(120, kFrame);
        gameplay = gameplayComponents(rt);
    }
};

void BM_RiverGameplayFrame(benchmark::State& state) {
    RiverFord level;
    Clock& clock = level.rt.clock();
    for (auto _ : state) {
        clock.beginFixedStep();
        for (Component* c : level.gameplay)
            c->fixedUpdate();
        for (Collider* log : level.logs)
            level.river->onTriggerStay(*log);
        level.river->onTriggerStay(*level.truck);
        level.water->onTriggerStay(*level.truck);
        clock.endFixedStep();
        for (Component* c : level.gameplay)
            c->update();
        for (Component* c : level.gameplay)
            c->lateUpdate();
    }
    state.counters["components"] = static_cast<double>(level.gameplay.size());
}
BENCHMARK(BM_RiverGameplayFrame)->Unit(benchmark::kMicrosecond);

void BM_RiverWholeFrame(benchmark::State& state) {
    RiverFord level;
    for (auto _ : state)
        level.rt.frame(kFrame);
    int afloat = 0;
    for (Collider* log : level.logs)
        afloat += !log->attachedRigidbody()->useGravity();
    state.counters["afloat"] = afloat;
    state.counters["objects"] = static_cast<double>(level.rt.objectCount());
}
BENCHMARK(BM_RiverWholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace offroad
