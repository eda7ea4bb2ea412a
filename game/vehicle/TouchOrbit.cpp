/*
 * Lets a drag swing the camera rig and the cockpit pivot together, then brings both back once a
 * countdown runs out. Each frame `update` samples the pointer, turns the view if the driving
 * controls are idle, and runs the countdown down. `start` has to find the rig, the pivot and the
 * fill image first, because `update` relies on all three.
 */
#include "game/vehicle/TouchOrbit.h"

#include "engine/input/HudControl.h"
#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/vehicle/VehicleController.h"
#include "game/camera/CamObject.h"
#include "game/camera/InnerCamP.h"

namespace offroad {

OFFROAD_REGISTER(TouchOrbit, Component) {
    OFFROAD_FIELD(pressPoint);
    OFFROAD_FIELD(pointerPoint);
    OFFROAD_FIELD(dragOffset);
    OFFROAD_FIELD(orbitCounter);
    OFFROAD_FIELD(rig);
    OFFROAD_FIELD(cockpitPivot);
    OFFROAD_FIELD(fillImage);
}

namespace {
template <class T>
Ref<T> componentOn(GameObject* o) {
    return Ref<T>(o ? o->getComponent<T>() : nullptr);
}

// An unassigned control reads 0, so it counts as untouched in the idle check.
float reading(const Ref<HudControl>& control) {
    const HudControl* c = control.get();
    return c ? c->inputValue() : 0.0f;
}
}  // namespace

void TouchOrbit::start() {
    runtime().createObject("TouchPad").addComponent<RawImage>();
    fillImage = componentOn<Image>(runtime().find("FillCamObj"));
    rig = componentOn<CamObject>(runtime().findWithTag("CamObject"));
    cockpitPivot = componentOn<InnerCamP>(runtime().findWithTag("CamInObject"));
}

// A finger on the steering wheel or a pedal is driving, not looking around.
bool TouchOrbit::drivingControlsIdle() const {
    const VehicleController& car = gameObject().requireComponent<VehicleController>();
    const HudControl* wheel = car.steeringWheel.get();
    if (wheel && wheel->pressed()) return false;
    return reading(car.gasPedal) == 0 && reading(car.brakePedal) == 0 &&
           reading(car.leftButton) == 0 && reading(car.rightButton) == 0;
}

void TouchOrbit::update() {
    const Input& input = runtime().service<Input>();
    const bool idle = drivingControlsIdle();
    pointerPoint = input.pointerPosition();
    if (input.pointerDown() && idle) pressPoint = pointerPoint;
    if (input.pointerHeld() && idle) {
        orbitCounter = kHoldSeconds;
        // The offset is measured from where the press began, not from the last frame, so a still
        // finger keeps turning the view: held 200 to the right, it adds 0.5 degrees every frame.
        dragOffset = pointerPoint - pressPoint;
        orbit(dragOffset.x / kPixelsPerDegree);
    }
    // A held drag refills the counter just before this, so the countdown makes headway only once
    // the drag stops.
    orbitCounter -= runtime().clock().deltaTime();
    // Held on every frame past the timeout, so a view other parts give the rig lasts only while
    // the counter runs.
    if (orbitCounter < 0) returnToStraight();
    fillImage->setFillAmount(orbitCounter / kHoldSeconds);
}

void TouchOrbit::orbit(float degrees) {
    rig->myRot.y += degrees;
    cockpitPivot->Roty += degrees;
}

void TouchOrbit::returnToStraight() {
    rig->myRot = rig->Reversing ? Vec3(0, 180, 0) : Vec3(0.0f);
    cockpitPivot->Roty = 0;
}

}  // namespace offroad
