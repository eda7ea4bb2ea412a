/*
 * Adds up a scroll distance for each axis and writes the same offset to both textures of one
 * material slot, which keeps them moving together.
 */
#include "game/world/SWAMP_UVScroller.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(SWAMP_UVScroller, Component) {
    t.field("targetMaterialSlot", &SWAMP_UVScroller::targetMaterialSlot);
    t.field("speedY", &SWAMP_UVScroller::speedY);
    t.field("speedX", &SWAMP_UVScroller::speedX);
}

void SWAMP_UVScroller::update() {
    const float dt = runtime().clock().deltaTime();
    // At speed 0.5 a 0.02 s frame adds 0.01.
    timeWentY += dt * speedY;
    timeWentX += dt * speedX;
    // A negative slot must stop here, because the cast below would turn it into a huge index.
    if (targetMaterialSlot < 0) return;
    Renderer& renderer = gameObject().requireComponent<Renderer>();
    MaterialPtr material = renderer.material(static_cast<std::size_t>(targetMaterialSlot));
    material->setTextureOffset("_MainTex", {timeWentX, timeWentY});
    material->setTextureOffset("_BumpMap", {timeWentX, timeWentY});
}

}  // namespace offroad
