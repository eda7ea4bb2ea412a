/*
 * Latches a flag when the player enters, after which every update eases view distance and fog
 * density from their current values.
 */
#include "game/camera/FogCamChanger.h"

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(FogCamChanger, Component) {
    t.field("Cam", &FogCamChanger::Cam);
    t.field("Fog", &FogCamChanger::Fog);
    t.field("Go", &FogCamChanger::Go);
}

void FogCamChanger::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player")) Go = true;
}

void FogCamChanger::update() {
    if (!Go) return;
    // At 0.02 s per frame, a far plane of 1000 heading for 500 goes to 990, then 980.2.
    const float k = runtime().clock().deltaTime();
    if (Cam > 0) {
        // Without a main camera only this half is skipped; the fog still eases.
        if (Camera* cam = Camera::main(runtime()))
            cam->farClipPlane = math::lerp(cam->farClipPlane, Cam, k);
    }
    if (Fog > 0) {
        RenderSettings& render = runtime().service<RenderSettings>();
        render.fogDensity = math::lerp(render.fogDensity, Fog, k);
    }
}

}  // namespace offroad
