/*
 * Moves the mission on to its next stage through `swap()`, which has two ways in: the trigger, or
 * `awake()` when the checkpoint is already stored. The routine sets the fade direction in
 * `Karart`, and `update()` applies it to the panel once `Once` is set.
 */
#include "game/missions/MilitaryATVtoSUV.h"

#include "engine/audio/AudioListener.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/VehicleController.h"
#include "game/missions/AntonScript.h"
#include "game/missions/DarkPanelFade.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(MilitaryATVtoSUV, Component) {
    t.field("Once", &MilitaryATVtoSUV::Once);
    t.field("Karart", &MilitaryATVtoSUV::Karart);
}

namespace {
constexpr const char* kCheckpoint = "atvtoSuv";
}  // namespace

void MilitaryATVtoSUV::awake() {
    // `Once` stays false on this path, so `update()` leaves the panel's colour alone and the swap
    // runs without a fade.
    if (runtime().prefs().getInt(kCheckpoint) == 1) startRoutine(swap());
}

void MilitaryATVtoSUV::onTriggerEnter(Collider& other) {
    if (Once || !isPlayerBody(other)) return;
    Once = true;
    startRoutine(swap());
    // Stored on entry, not at the end of the swap, so a mission restarted during the wait already
    // resumes from the checkpoint.
    runtime().prefs().setInt(kCheckpoint, 1);
}

void MilitaryATVtoSUV::update() {
    if (!Once) return;
    Image& dark = runtime().require("MenuDarkPanel").requireComponent<Image>();
    dark.color = darkPanelFade(dark.color, Karart, runtime().clock().deltaTime());
}

Routine MilitaryATVtoSUV::swap() {
    Runtime& rt = runtime();
    Ref<GameObject> panel = rt.require("MenuDarkPanel");
    panel->transform().setAsLastSibling();
    Karart = true;
    // The fade out takes 1 s, so the second half of this wait and the changes after it happen
    // behind a black screen.
    co_await waitSeconds(2);

    Ref<VehicleController> atv = rt.require("ATV").requireComponent<VehicleController>();
    atv->tiltSteering = false;
    atv->steeringWheelControl = false;
    co_await waitSeconds(0.1);

    atv->driverControl = false;
    // A missing camera or listener is tolerated here, unlike the objects fetched with `require()`,
    // which the swap can't do without.
    if (GameObject* camera = rt.findWithTag("MainCamera"))
        if (auto* listener = camera->getComponent<AudioListener>()) listener->setEnabled(false);
    rt.require("State6").childObject(0).setActive(true);
    Karart = false;
    rt.require("AntonovObj").requireComponent<AntonScript>().Started = true;
    panel->transform().setAsFirstSibling();
    rt.service<RenderSettings>().fogDensity = 0;
}

}  // namespace offroad
