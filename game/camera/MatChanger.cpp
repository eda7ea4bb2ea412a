#include "game/camera/MatChanger.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(MatChanger, Component) {
    OFFROAD_FIELD(StabilMaterial);
    OFFROAD_FIELD(TempMaterial);
    OFFROAD_FIELD(TS);
}

namespace {
constexpr float kFadedAlpha = 0.375f;
}  // namespace

void MatChanger::awake() {
    gameObject().setLayer(Layers::kIgnoreRaycast);
    Renderer& renderer = gameObject().requireComponent<Renderer>();
    StabilMaterial = renderer.material();  // its own copy: other objects sharing it do not fade
    TempMaterial = StabilMaterial;
    TS = 1;
    startRoutine(restoreLater());
}

void MatChanger::update() {
    TempMaterial->setShader("Transparent/Diffuse");
    TS = math::lerp(TS, kFadedAlpha, 5 * runtime().clock().deltaTime());
    const Color c = TempMaterial->color();
    TempMaterial->setColor({c.x, c.y, c.z, TS});
}

// The see-through shader stays on the restored material; only its opacity comes back.
Routine MatChanger::restoreLater() {
    co_await waitSeconds(kSeconds);
    gameObject().requireComponent<Renderer>().setMaterial(StabilMaterial);
    const Color c = StabilMaterial->color();
    StabilMaterial->setColor({c.x, c.y, c.z, 1});
    gameObject().setLayer(0);
    runtime().destroy(*this);
}

}  // namespace offroad
