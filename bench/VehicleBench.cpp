// A frame of a career level with the truck driving round in circles on the proving ground: the
// gameplay on and around the vehicle alone (controller, mud and drag, looks, rollover, HUD,
// camera rig), and the whole frame with physics.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/HudControl.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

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
bool isEngineComponent(const Component& c) {
    return dynamic_cast<const Collider*>(&c) || dynamic_cast<const Rigidbody*>(&c) ||
           dynamic_cast<const WheelCollider*>(&c) || dynamic_cast<const Terrain*>(&c) ||
           dynamic_cast<const Renderer*>(&c) || dynamic_cast<const MeshFilter*>(&c) ||
           dynamic_cast<const ParticleSystem*>(&c) || dynamic_cast<const LineRenderer*>(&c) ||
           dynamic_cast<const Camera*>(&c) || dynamic_cast<const Graphic*>(&c) ||
           dynamic_cast<const RectTransform*>(&c) || dynamic_cast<const CanvasScaler*>(&c) ||
           dynamic_cast<const Button*>(&c) || dynamic_cast<const HudControl*>(&c) ||
           dynamic_cast<const AudioSource*>(&c) || dynamic_cast<const AudioListener*>(&c);
}

void collectGameplay(GameObject& o, std::vector<Component*>& out) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
        if (c->isBehaviour() && c->enabled() && !isEngineComponent(*c)) out.push_back(c.get());
    }
    for (int i = 0; i < o.childCount(); ++i)
        collectGameplay(o.childObject(i), out);
}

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
        for (GameObject* root : rt.rootObjects())
            collectGameplay(*root, gameplay);
    }
};

void BM_DrivingGameplayFrame(benchmark::State& state) {
    DrivingLevel level;
    Clock& clock = level.rt.clock();
    for (auto _ : state) {
        // One physics step's worth of step work, then the frame's callbacks.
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
BENCHMARK(BM_DrivingGameplayFrame)->Unit(benchmark::kMicrosecond);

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
