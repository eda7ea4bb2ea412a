#include "game/missions/Finalizer.h"

#include <cmath>

#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"
#include "game/camera/Kamera.h"
#include "game/camera/SmoothFollow.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/missions/DarkPanelFade.h"
#include "game/vehicle/PlayerCar.h"
#include "game/vehicle/TouchOrbit.h"
#include "game/vehicle/VehiclePose.h"

namespace offroad {

OFFROAD_REGISTER(Finalizer, Component) {
    t.field("Dark", &Finalizer::Dark);
    t.field("Karart", &Finalizer::Karart);
    t.field("GetDet", &Finalizer::GetDet);
    t.field("HookAt", &Finalizer::HookAt);
    t.field("KopmaAcisi", &Finalizer::KopmaAcisi);
    t.field("Koptu", &Finalizer::Koptu);
    t.field("Once", &Finalizer::Once);
    t.handler("Kopar", &Finalizer::Kopar);
}

namespace {
const Vec3 kTowAnchor{0, 8, 0};
const Vec3 kTowAxis{1, 0, 0};

template <class T>
T& need(const Ref<T>& part, const char* what) {
    if (!part) throw EngineError(std::string("Finalizer: no ") + what);
    return *part;
}

// An angle as the engine reports it (0..360) as a signed tilt, so a lean of a degree backwards
// is -1, not 359.
float signedDegrees(float degrees) {
    return degrees > 180 ? degrees - 360 : degrees;
}
}  // namespace

// The parts are looked up quietly here: one that is missing stops the finale, with one
// engine error, at the step that needs it.
void Finalizer::start() {
    Runtime& rt = runtime();
    if (GameObject* panel = rt.find("MenuDarkPanel")) Dark = panel->getComponent<Image>();
    myLine = getComponent<LineRenderer>();
    if (GameObject* hook = rt.find("TruckHookPoint")) TruckHook = hook->transform();
    if (GameObject* hook = rt.find("AgacHookP")) AgacHook = hook->transform();
    if (GameObject* tree = rt.findWithTag("LastTarget")) FinalObject = tree->transform();
}

void Finalizer::onTriggerEnter(Collider& other) {
    if (Once || !isPlayerBody(other)) return;
    Once = true;
    GameObject& vehicle = bodyObjectOf(other);
    vehicle.requireComponent<Rigidbody>().setVelocity(Vec3(0.0f));
    GetDet = true;
    startRoutine(finale(vehicle));
}

Routine Finalizer::finale(Ref<GameObject> vehicle) {
    Runtime& rt = runtime();
    need(Dark, "MenuDarkPanel with an image").transform().setAsLastSibling();  // over the HUD
    Karart = true;
    GameObject* found = rt.findWithTag("MainCamera");
    if (!found) throw EngineError("no object tagged MainCamera");
    Ref<GameObject> camera = *found;
    switchOffCameraFollow(*camera, *vehicle);
    for (GameObject* clutter : rt.findAllWithTag("CanDelete"))
        rt.destroy(*clutter);
    camera->transform().detachFromParent();
    co_await waitSeconds(3);

    need(myLine, "line renderer for the tow line");
    need(TruckHook, "TruckHookPoint");
    need(AgacHook, "AgacHookP");
    setVehicleDown(*vehicle, rt.require("FinalPos").transform());
    switchOffCameraFollow(*camera, *vehicle);
    const Transform& viewpoint = rt.require("FinalPosC").transform();
    camera->transform().setPositionAndRotation(viewpoint.position(), viewpoint.rotation());
    Karart = false;
    HookAt = true;
    co_await waitSeconds(1);

    rt.sendMessage(rt.require("InfoText"), "LangThis", std::string("tutoFinal"));
    Dark->transform().setAsFirstSibling();
    camera->transform().setPosition(rt.require("FinalPosC").transform().position());
    HingeJoint& tow =
        need(FinalObject, "object tagged LastTarget").gameObject().addComponent<HingeJoint>();
    tow.anchor = kTowAnchor;
    tow.axis = kTowAxis;
    tow.connectedBody = vehicle->getComponent<Rigidbody>();
}

// The camera stays where the finale puts it: nothing may carry it back behind the truck.
void Finalizer::switchOffCameraFollow(GameObject& camera, GameObject& vehicle) {
    if (auto* follow = camera.getComponent<Kamera>()) follow->setEnabled(false);
    if (auto* smooth = camera.getComponent<SmoothFollow>()) smooth->setEnabled(false);
    if (auto* orbit = vehicle.getComponent<TouchOrbit>()) orbit->setEnabled(false);
}

void Finalizer::update() {
    if (!GetDet) return;
    fade(runtime().clock().deltaTime());
    if (HookAt) {
        myLine->setPosition(0, TruckHook->position());
        myLine->setPosition(1, AgacHook->position());
    }
    if (FinalObject && !Koptu &&
        std::abs(signedDegrees(FinalObject->localEulerAngles().x)) >= KopmaAcisi)
        Kopar();
}

void Finalizer::fade(float dt) {
    if (Dark) Dark->color = darkPanelFade(Dark->color, Karart, dt);
}

void Finalizer::Kopar() {
    if (Koptu) return;
    Koptu = true;
    startRoutine(breakTree());
}

// The tree holds by its own hinge at the base and by the tow hinge: the first to go frees it
// from the ground, the second from the truck.
Routine Finalizer::breakTree() {
    for (int hinge = 0; hinge < 2; ++hinge) {
        if (hinge > 0) co_await waitSeconds(0.3);
        if (HingeJoint* joint = FinalObject->gameObject().getComponent<HingeJoint>())
            runtime().destroy(*joint);
    }
    co_await waitSeconds(2);
    finishLevel(runtime());
}

}  // namespace offroad
