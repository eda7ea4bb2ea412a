// A frame of a military-zone fight: the military truck driving round in circles inside the zones
// of two turrets, each firing about eight rounds a second at it, with 40 rounds in the air at
// all times (the misses that fly on are topped up with rounds fired skywards).
#include <benchmark/benchmark.h>

#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "game/missions/Bullet.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr std::size_t kRoundsInFlight = 40;

constexpr const char* kLevel = R"({
  "name": "BenchFight",
  "objects": [
    { "include": "prefabs/LevelCanvas.json",
      "components": [
        { "type": "PauseResumeMenu", "InGame": "GameCanvas/InGame", "PauseMenu": "GameCanvas/PauseMenu",
          "Elementals": "GameCanvas/PauseMenu/Elementals", "myScale": "GameCanvas" } ],
      "children": [
        { "name": "CarDamage", "components": [
          { "type": "AudioSource", "playOnAwake": false },
          { "type": "CarDamage", "CarDamages": 1000000, "Expor": "@Explosion", "Fire": "@WreckFire" } ] } ] },
    { "name": "Ground", "static": true,
      "components": [ { "type": "BoxCollider", "center": [0, -0.5, 0], "size": [600, 1, 600] } ] },
    { "include": "prefabs/vehicles/Military.json", "position": [0, 1, 0] },
    { "include": "prefabs/combat/TurretNest.json", "name": "NestA", "position": [25, 0, 0] },
    { "include": "prefabs/combat/TurretNest.json", "name": "NestB", "position": [-25, 0, 10] },
    { "include": "prefabs/vehicles/FollowCamera.json" }
  ],
  "templates": [
    { "include": "prefabs/combat/Bullet.json" }, { "include": "prefabs/combat/HoleOnCar.json" },
    { "include": "prefabs/combat/Hole1.json" }, { "include": "prefabs/combat/Hole2.json" },
    { "include": "prefabs/combat/Explosion.json" }, { "include": "prefabs/combat/WreckFire.json" }
  ]
})";

struct Fight {
    Runtime rt;
    GameObject* round = nullptr;
    unsigned next = 0;

    Fight() {
        rt.layers().setName(8, "Vehicle");
        SceneLoader(rt, OFFROAD_CONTENT_DIR).loadText(kLevel, "BenchFight.json");
        round = rt.findTemplate("Bullet");
        rt.service<Input>().setAxis("Vertical", 1);
        rt.service<Input>().setAxis("Horizontal", 0.5f);
        rt.runFrames(120, kFrame);
    }

    void topUpRounds() {
        const std::size_t flying = rt.findObjectsOfType<Bullet>().size();
        for (std::size_t i = flying; i < kRoundsInFlight; ++i) {
            // Spread out so that they do not meet one another.
            const float x = -100.0f + 5.0f * static_cast<float>(next++ % 40);
            rt.instantiate(*round, {x, 40, 100}, math::lookRotation({0, 1, 0}));
        }
    }
};

void BM_TurretFightWholeFrame(benchmark::State& state) {
    Fight fight;
    std::size_t rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fight.topUpRounds();
        state.ResumeTiming();
        fight.rt.frame(kFrame);
        state.PauseTiming();
        rounds += fight.rt.findObjectsOfType<Bullet>().size();
        state.ResumeTiming();
    }
    state.counters["rounds"] =
        benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TurretFightWholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace offroad
