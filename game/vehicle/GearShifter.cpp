/*
 * The three handlers write the drive settings straight into the player's vehicle controller, then
 * share moveKnobTo for what the player sees and hears. The vehicle is looked up again on each
 * shift through car(), so a handler never works on a null controller. Engine speed is zeroed on a
 * shift.
 */
#include "game/vehicle/GearShifter.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(GearShifter, Component) {
    OFFROAD_FIELD(myCar);
    OFFROAD_FIELD(myClips);
    t.handler("Normal", &GearShifter::Normal);
    t.handler("High", &GearShifter::High);
    t.handler("Reverse", &GearShifter::Reverse);
}

void GearShifter::awake() {
    playerCar(runtime(), myCar);
}

// Throws when there is no vehicle, so the handlers stop before any setting or the knob has
// changed.
VehicleController& GearShifter::car() {
    if (VehicleController* c = playerCar(runtime(), myCar)) return *c;
    throw EngineError("GearShifter: no vehicle controller on the object tagged Player");
}

void GearShifter::Normal() {
    VehicleController& c = car();
    c.driveType = DriveType::FrontWheelDrive;
    c.frontWheelDrive = true;
    c.rearWheelDrive = false;
    c.automaticGear = true;
    c.reverse = false;
    c.engineRpm = 0;
    moveKnobTo(kNormalSlot, "Forward");
}

void GearShifter::High() {
    VehicleController& c = car();
    c.driveType = DriveType::RearWheelDrive;
    // EngineHeat tests the front-wheel flag first, so leaving it set here would heat the engine at
    // the 0.25 rate instead of 0.5.
    c.frontWheelDrive = false;
    c.rearWheelDrive = true;
    c.automaticGear = false;
    // Gears count from 0. With automatic gears off, first has to be chosen here explicitly.
    c.currentGear = 0;
    c.reverse = false;
    c.engineRpm = 0;
    moveKnobTo(kHighSlot, "Forward");
}

void GearShifter::Reverse() {
    VehicleController& c = car();
    c.driveType = DriveType::RearWheelDrive;
    c.frontWheelDrive = false;
    c.rearWheelDrive = true;
    c.reverse = true;
    c.engineRpm = 0;
    moveKnobTo(kReverseSlot, "Reverse");
}

void GearShifter::moveKnobTo(Slot slot, const char* cameraMessage) {
    Transform& lever = transform();
    // The slot value doubles as the child index, so the order of the lever's children must match
    // the enum.
    lever.child(kKnob).setPosition(lever.child(slot).position());
    click();
    if (GameObject* rig = runtime().findWithTag("CamObject"))
        runtime().sendMessage(*rig, cameraMessage);
}

// A lever without sounds still shifts.
void GearShifter::click() {
    AudioSource& source = gameObject().requireComponent<AudioSource>();
    if (myClips.empty()) return;
    // The upper bound is exclusive: three clips give 0, 1 or 2. The empty list has already
    // returned.
    const int pick = runtime().random().range(0, static_cast<int>(myClips.size()));
    source.playOneShot(myClips[static_cast<std::size_t>(pick)]);
}

}  // namespace offroad
