/*
 * Loads a level and calls its game components' frame callbacks by hand, without going through the
 * runtime's own frame. A benchmark loads the mission first, may let the runtime play some frames,
 * and only then collects the components. The list is a snapshot of plain pointers owned by their
 * objects: it misses whatever spawns later, and it must not be used once a listed component is
 * gone.
 */
#include "bench/Gameplay.h"

#include <filesystem>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/input/HudControl.h"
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
#include "engine/render/WaterSurface.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace offroad {

namespace {
// The casts match derived classes too, so a game class built on one of these types is left out as
// well. An engine behaviour not listed here would be timed as gameplay.
bool isEngineComponent(const Component& c) {
    return dynamic_cast<const Collider*>(&c) || dynamic_cast<const Rigidbody*>(&c) ||
           dynamic_cast<const WheelCollider*>(&c) || dynamic_cast<const Terrain*>(&c) ||
           dynamic_cast<const Renderer*>(&c) || dynamic_cast<const MeshFilter*>(&c) ||
           dynamic_cast<const ParticleSystem*>(&c) || dynamic_cast<const LineRenderer*>(&c) ||
           dynamic_cast<const Camera*>(&c) || dynamic_cast<const Graphic*>(&c) ||
           dynamic_cast<const RectTransform*>(&c) || dynamic_cast<const CanvasScaler*>(&c) ||
           dynamic_cast<const Button*>(&c) || dynamic_cast<const HudControl*>(&c) ||
           dynamic_cast<const AudioSource*>(&c) || dynamic_cast<const AudioListener*>(&c) ||
           dynamic_cast<const WaterSurface*>(&c);
}

// Depth first, an object's own components before its children's; an inactive object ends its whole
// branch.
void collect(GameObject& o, std::vector<Component*>& out) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
        if (c->isBehaviour() && c->enabled() && !isEngineComponent(*c)) out.push_back(c.get());
    }
    for (int i = 0; i < o.childCount(); ++i)
        collect(o.childObject(i), out);
}
}  // namespace

std::vector<Component*> gameplayComponents(const Runtime& runtime) {
    std::vector<Component*> out;
    for (GameObject* root : runtime.rootObjects())
        collect(*root, out);
    return out;
}

void gameplayFrame(Clock& clock, const std::vector<Component*>& gameplay) {
    clock.beginFixedStep();
    // Enabled and active states are not checked again, so a component switched off since the
    // collection is still called.
    for (Component* c : gameplay)
        c->fixedUpdate();
    clock.endFixedStep();
    for (Component* c : gameplay)
        c->update();
    for (Component* c : gameplay)
        c->lateUpdate();
}

void loadMission(Runtime& runtime, const std::string& scene, int state) {
    const std::filesystem::path content(OFFROAD_CONTENT_DIR);
    runtime.layers().setName(8, "Vehicle");
    runtime.scenes().setContentRoot(content);
    // Written before the load, so that whatever reads the mission choice while the scene loads
    // finds it.
    runtime.prefs().setInt("LevelState", state);
    runtime.prefs().setInt("GameMode", 0);
    // "Level2" loads scenes/Level2.json under the content folder.
    SceneLoader(runtime, content).loadFile(content / "scenes" / (scene + ".json"));
}

}  // namespace offroad
