/*
 * Sorts whatever touches the water by the tag of the collider's own object: "MainCamera" only
 * flips the underwater flag, while "Player" drives the messages, the spray and the tyres. Enter
 * and exit each send one message, but the spray rate, the tyre surface and the "_Blend" value are
 * written again on every stay call. Exit takes back the tyre surface alone; it does not touch the
 * spray rate or the blend.
 */
#include "game/vehicle/WaterTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"
#include "game/camera/CamUnderWater.h"

namespace offroad {

OFFROAD_REGISTER(WaterTrigger, Component) {}

void WaterTrigger::onTriggerEnter(Collider& other) {
    tellCamera(other, true);
    if (other.gameObject().compareTag("Player")) tellEngine("GetinWater");
}

void WaterTrigger::onTriggerExit(Collider& other) {
    tellCamera(other, false);
    if (!other.gameObject().compareTag("Player")) return;
    tellEngine("GetoutWater");
    if (auto* car = other.gameObject().getComponent<VehicleController>()) wetTyres(*car, false);
}

void WaterTrigger::onTriggerStay(Collider& other) {
    GameObject& object = other.gameObject();
    if (!object.compareTag("Player")) return;
    auto* car = object.getComponent<VehicleController>();
    // The tag is not enough: without a controller on the same object there is no spray, wheel or
    // material to set.
    if (!car) return;
    if (car->wetSpray) car->wetSpray->emissionRate = FloatRange::constant(kSprayRate);
    wetTyres(*car, true);
    for (const MaterialPtr& m : car->wheelMaterials) {
        if (m) m->setFloat("_Blend", 0);
    }
}

// In water the tyres grip as on a wet surface, whatever the riverbed is.
void WaterTrigger::wetTyres(VehicleController& car, bool wet) {
    for (int i = 0; i < VehicleController::kWheelCount; ++i) {
        // A slot without a collider is skipped, so the other wheels still get their surface.
        if (WheelCollider* w = car.wheel(i)) w->surfaceOverride = wet ? "wet" : "";
    }
}

void WaterTrigger::tellCamera(Collider& other, bool under) {
    GameObject& object = other.gameObject();
    if (!object.compareTag("MainCamera")) return;
    object.requireComponent<CamUnderWater>().UnderWater = under;
}

// A level without the engine's HUD says so once per volume; the water still works otherwise.
void WaterTrigger::tellEngine(const char* message) {
    // Looked up by name for each message and not kept, so an engine object that appears later is
    // still told, even after the warning was logged.
    GameObject* engine = runtime().find("GUIEngine");
    if (engine) {
        runtime().sendMessage(*engine, message);
    } else if (!missingEngineLogged_) {
        runtime().log().warning(gameObject().path() +
                                ": no GUIEngine to tell that the vehicle is in the water");
        missingEngineLogged_ = true;
    }
}

}  // namespace offroad
