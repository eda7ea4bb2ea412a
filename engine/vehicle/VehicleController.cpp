#include "engine/vehicle/VehicleController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/input/HudControl.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(VehicleController, Component) {
    t.field("driveType", &VehicleController::driveType);
    t.field("frontWheelDrive", &VehicleController::frontWheelDrive);
    t.field("rearWheelDrive", &VehicleController::rearWheelDrive);
    t.field("automaticGear", &VehicleController::automaticGear);
    t.field("currentGear", &VehicleController::currentGear);
    t.field("reverse", &VehicleController::reverse);
    t.field("gearRatios", &VehicleController::gearRatios);
    t.field("finalDrive", &VehicleController::finalDrive);
    t.field("shiftUpRpm", &VehicleController::shiftUpRpm);
    t.field("shiftDownRpm", &VehicleController::shiftDownRpm);
    t.field("shiftTime", &VehicleController::shiftTime);
    t.field("engineRpm", &VehicleController::engineRpm);
    t.field("idleRpm", &VehicleController::idleRpm);
    t.field("maxEngineRpm", &VehicleController::maxEngineRpm);
    t.field("engineTorque", &VehicleController::engineTorque);
    t.field("boostFactor", &VehicleController::boostFactor);
    t.field("heatLimit", &VehicleController::heatLimit);
    t.field("speed", &VehicleController::speed);
    t.field("maxSpeed", &VehicleController::maxSpeed);
    t.field("maxSpeedRecord", &VehicleController::maxSpeedRecord);
    t.field("brakeTorque", &VehicleController::brakeTorque);
    t.field("handbrakeTorque", &VehicleController::handbrakeTorque);
    t.field("maxSteerAngle", &VehicleController::maxSteerAngle);
    t.field("steerSpeed", &VehicleController::steerSpeed);
    t.field("steerAngle", &VehicleController::steerAngle);
    t.field("steerOffset", &VehicleController::steerOffset);
    t.field("steerHalvingSpeed", &VehicleController::steerHalvingSpeed);
    t.field("antiRollFront", &VehicleController::antiRollFront);
    t.field("antiRollRear", &VehicleController::antiRollRear);
    t.field("baseDrag", &VehicleController::baseDrag);
    t.field("extraDrag", &VehicleController::extraDrag);
    t.field("wheelDrag", &VehicleController::wheelDrag);
    t.field("forwardAcceleration", &VehicleController::forwardAcceleration);
    t.field("lastForwardSpeed", &VehicleController::lastForwardSpeed);
    t.field("centreOfMassHeight", &VehicleController::centreOfMassHeight);
    t.field("throttleInput", &VehicleController::throttleInput);
    t.field("steerInput", &VehicleController::steerInput);
    t.field("handbrake", &VehicleController::handbrake);
    t.field("boost", &VehicleController::boost);
    t.field("changingGear", &VehicleController::changingGear);
    t.field("driverControl", &VehicleController::driverControl);
    t.field("touchControl", &VehicleController::touchControl);
    t.field("tiltSteering", &VehicleController::tiltSteering);
    t.field("steeringWheelControl", &VehicleController::steeringWheelControl);
    t.field("tiltSensitivity", &VehicleController::tiltSensitivity);
    t.field("gasPedal", &VehicleController::gasPedal);
    t.field("brakePedal", &VehicleController::brakePedal);
    t.field("leftButton", &VehicleController::leftButton);
    t.field("rightButton", &VehicleController::rightButton);
    t.field("handbrakeButton", &VehicleController::handbrakeButton);
    t.field("boostButton", &VehicleController::boostButton);
    t.field("steeringWheel", &VehicleController::steeringWheel);
    t.field("steeringWheelModel", &VehicleController::steeringWheelModel);
    t.field("wheelColliders", &VehicleController::wheelColliders);
    t.field("wheelModels", &VehicleController::wheelModels);
    t.field("wheelMaterials", &VehicleController::wheelMaterials);
    t.field("wetSpray", &VehicleController::wetSpray);
    t.field("exhaustEffects", &VehicleController::exhaustEffects);
}

namespace {
// The share of its peak torque the engine gives at a share of its top engine speed: all of it
// in the middle of the range, less near idle and at the rev limit.
float torqueCurve(float rpmFraction) {
    const float x = math::clamp01(rpmFraction);
    return 0.6f + 1.6f * x - 1.6f * x * x;
}

// With the pedal down and the wheels still, the clutch lets the engine rise to this share of
// its range so the vehicle can pull away.
constexpr float kLaunchRpmShare = 0.35f;
// How fast the engine speed follows its target, rpm per second.
constexpr float kRpmRate = 9000;
// Rolling resistance and engine braking when neither pedal is pressed, as a share of the brake.
constexpr float kCoastBrake = 0.015f;
// Top speed backwards, as a share of the top speed forwards.
constexpr float kReverseSpeedShare = 0.35f;
// Dragging the on-screen wheel this share of the screen width sideways gives full lock.
constexpr float kWheelDragScreenShare = 0.12f;
constexpr float kRadiansPerSecondToRpm = 60.0f / (2.0f * glm::pi<float>());
// The share of the engine's range below its limit over which the governor cuts the torque.
constexpr float kGovernorShare = 0.04f;
// Seconds a new gear holds before the box shifts back down.
constexpr float kShiftSettle = 1.0f;
// Speed readings are metres per second × 3.
constexpr float kReadingsPerKmh = 3.0f / 3.6f;
}  // namespace

Rigidbody* VehicleController::body() const {
    return gameObject().getComponent<Rigidbody>();
}

WheelCollider* VehicleController::wheel(int index) const {
    if (index < 0 || index >= static_cast<int>(wheelColliders.size())) return nullptr;
    return wheelColliders[static_cast<std::size_t>(index)].get();
}

bool VehicleController::wheelDriven(int index) const {
    return index == FrontLeft || index == FrontRight ? frontWheelDrive : rearWheelDrive;
}

float VehicleController::gearRatio() const {
    if (gearRatios.empty()) return 1;
    const int last = static_cast<int>(gearRatios.size()) - 1;
    // Backwards the vehicle always crawls in first.
    const int gear = reverse ? 0 : std::clamp(currentGear, 0, last);
    return gearRatios[static_cast<std::size_t>(gear)];
}

void VehicleController::start() {
    maxSpeedRecord = maxSpeed;
    extraDrag = baseDrag;
    engineRpm = idleRpm;
    // The wheels and the drag are tuned for a 50 Hz physics step.
    runtime().clock().setFixedDeltaTime(0.02f);
    if (Rigidbody* b = body()) b->setCenterOfMass({0, centreOfMassHeight, 0});
}

void VehicleController::update() {
    // A vehicle the player does not drive leaves the HUD to the one that is driven.
    if (driverControl && touchControl) showSteeringControls();
}

// The arrows and the wheel share a corner of the screen, so showing both would put one over the
// other. Tilt wins over the wheel, as it does in the steering itself.
void VehicleController::showSteeringControls() {
    const bool wheel = steeringWheelControl && !tiltSteering;
    const bool buttons = !steeringWheelControl && !tiltSteering;
    auto show = [](const Ref<HudControl>& control, bool on) {
        if (control) control->gameObject().setActive(on);
    };
    show(leftButton, buttons);
    show(rightButton, buttons);
    show(steeringWheel, wheel);
}

void VehicleController::fixedUpdate() {
    Rigidbody* b = body();
    if (!b) return;
    const float dt = runtime().clock().deltaTime();
    readInput();
    steer(dt);
    updateEngine(dt);
    shiftGears(dt);
    drive();
    brake();
    holdRoll(*b);
    composeDrag(*b, dt);
}

void VehicleController::readInput() {
    if (!driverControl) {
        throttleInput = steerInput = 0;
        handbrake = boost = false;
        wheelGrabbed_ = false;
        return;
    }
    trackWheelGrab();
    const Input& in = runtime().service<Input>();
    const float vertical = in.getAxis("Vertical");
    float gas = std::max(vertical, 0.0f);
    float brakes = std::max(-vertical, 0.0f);
    float steering = in.getAxis("Horizontal");
    handbrake = in.getKey("space");
    boost = in.getKey("left shift");
    if (touchControl) {
        auto reading = [](const Ref<HudControl>& c) { return c ? c->inputValue() : 0.0f; };
        auto held = [](const Ref<HudControl>& c) { return c && c->pressed(); };
        gas = std::max(gas, reading(gasPedal));
        brakes = std::max(brakes, reading(brakePedal));
        handbrake = handbrake || held(handbrakeButton);
        boost = boost || held(boostButton);
        steering += touchSteering();
    }
    throttleInput = std::clamp(gas - brakes, -1.0f, 1.0f);
    steerInput = std::clamp(steering, -1.0f, 1.0f);
}

float VehicleController::touchSteering() const {
    if (tiltSteering) return runtime().service<Input>().acceleration().x * tiltSensitivity;
    if (steeringWheelControl) return steeringWheelDrag();
    const float right = rightButton ? rightButton->inputValue() : 0.0f;
    const float left = leftButton ? leftButton->inputValue() : 0.0f;
    return right - left;
}

// The on-screen wheel turns with the finger's sideways drag from where it grabbed the wheel.
void VehicleController::trackWheelGrab() {
    const HudControl* control = steeringWheel.get();
    const bool held = control && control->pressed();
    if (held && !wheelGrabbed_) wheelGrabX_ = runtime().service<Input>().pointerPosition().x;
    wheelGrabbed_ = held;
}

float VehicleController::steeringWheelDrag() const {
    if (!wheelGrabbed_) return 0;
    const float fullLock =
        std::max(1.0f, runtime().service<Screen>().width * kWheelDragScreenShare);
    return (runtime().service<Input>().pointerPosition().x - wheelGrabX_) / fullLock;
}

// Buttons and keys ask for a side, not an angle: the wheels turn towards the lock at the
// steering rate, and both the rate and the lock shrink with speed, so a button held at speed
// gives a curve a driver can hold rather than a snap. The on-screen wheel and tilt give the
// angle itself.
void VehicleController::steer(float dt) {
    if (touchControl && (tiltSteering || steeringWheelControl) && driverControl) {
        steerAngle = steerInput * maxSteerAngle;
    } else {
        const float share = steeringShare(speed / kReadingsPerKmh);
        steerAngle = math::moveTowards(steerAngle, steerInput * maxSteerAngle * share,
                                       steerSpeed * share * dt);
    }
    for (int i : {FrontLeft, FrontRight}) {
        if (WheelCollider* w = wheel(i)) w->steerAngle = steerAngle;
    }
}

float VehicleController::steeringShare(float kmh) const {
    return 1.0f / (1.0f + std::max(kmh, 0.0f) / std::max(steerHalvingSpeed, 1e-3f));
}

// The engine follows the wheels of the axle its drive type names, through the gearbox; with
// the pedal down and the wheels slow the clutch slips and lets it rise to pull away.
void VehicleController::updateEngine(float dt) {
    float wheelRpm = 0;
    float radius = 0;
    int counted = 0;
    const bool front = driveType == DriveType::FrontWheelDrive;
    for (int i : front ? std::array{FrontLeft, FrontRight} : std::array{RearLeft, RearRight}) {
        if (const WheelCollider* w = wheel(i)) {
            wheelRpm += std::abs(w->rpm());
            radius += w->radius * std::abs(w->transform().lossyScale().y);
            ++counted;
        }
    }
    if (counted > 0) {
        wheelRpm /= static_cast<float>(counted);
        radius /= static_cast<float>(counted);
    }
    const float gas = std::max(throttleInput, 0.0f);
    const float gearing = gearRatio() * finalDrive;
    coupledRpm_ = wheelRpm * gearing;
    const float coupled = coupledRpm_;
    const float slipping = idleRpm + gas * (maxEngineRpm - idleRpm) * kLaunchRpmShare;
    // What the engine would turn at with the wheels rolling at the road speed: a wheel that
    // spins races the engine without the vehicle going faster.
    roadRpm_ = radius > 0 ? std::abs(lastForwardSpeed) / radius * kRadiansPerSecondToRpm * gearing
                          : coupled;
    clutchEngaged_ = coupled >= slipping;
    const float target = std::min(std::max({coupled, slipping, idleRpm}), maxEngineRpm);
    engineRpm = math::moveTowards(engineRpm, target, kRpmRate * dt);
}

void VehicleController::shiftGears(float dt) {
    sinceShift_ += dt;
    if (changingGear) {
        shiftTimer_ -= dt;
        if (shiftTimer_ <= 0) changingGear = false;
        return;
    }
    if (!automaticGear || reverse || gearRatios.empty()) return;
    const int last = static_cast<int>(gearRatios.size()) - 1;
    currentGear = std::clamp(currentGear, 0, last);
    // Shifts follow the engine speed the road speed gives once the clutch holds: while the
    // clutch slips or a wheel spins the engine speed says nothing about the road speed, and a
    // box that shifted on it would run through its gears at a standstill and never come back
    // down.
    if (clutchEngaged_ && roadRpm_ > shiftUpRpm && currentGear < last && throttleInput > 0) {
        startShift(currentGear + 1);
    } else if (roadRpm_ < shiftDownRpm && currentGear > 0 && sinceShift_ > kShiftSettle) {
        // A wheel that spun up and caught again drops the engine speed for a moment; the box
        // lets a new gear settle before it comes back down.
        startShift(currentGear - 1);
    }
}

void VehicleController::startShift(int gear) {
    currentGear = gear;
    sinceShift_ = 0;
    changingGear = true;
    shiftTimer_ = shiftTime;
}

void VehicleController::drive() {
    const float gas = std::max(throttleInput, 0.0f);
    const float limit = reverse ? maxSpeed * kReverseSpeedShare : maxSpeed;
    const bool cut = changingGear || speed >= limit;
    // The governor takes the torque away over the last few per cent of the engine's range, so
    // an engine held at its limit runs smoothly there instead of cutting in and out.
    // It reads the wheels too, since the engine speed follows them with a lag and a light wheel
    // would spin far past the limit in the meantime; but a spinning wheel alone takes no more
    // than half the torque, so a wheel in mud at the limit still drives.
    const float wheelsAtMost = maxEngineRpm * (1.0f - 0.5f * kGovernorShare);
    const float rpm = std::max(engineRpm, std::min(coupledRpm_, wheelsAtMost));
    const float governor = math::clamp01((maxEngineRpm - rpm) / (kGovernorShare * maxEngineRpm));
    const float engine = cut ? 0.0f
                             : engineTorque * torqueCurve(engineRpm / maxEngineRpm) * governor *
                                   (boost ? boostFactor : 1.0f);
    int driven = 0;
    for (int i = 0; i < kWheelCount; ++i)
        driven += wheel(i) && wheelDriven(i) ? 1 : 0;
    const float perWheel =
        driven > 0 ? engine * gearRatio() * finalDrive * gas / static_cast<float>(driven) : 0.0f;
    for (int i = 0; i < kWheelCount; ++i) {
        if (WheelCollider* w = wheel(i))
            w->motorTorque = wheelDriven(i) ? (reverse ? -perWheel : perWheel) : 0.0f;
    }
}

// The braking pass: the brake pedal on every wheel, the handbrake on the rear ones, and a
// little drag of the drivetrain while coasting.
void VehicleController::brake() {
    const float pedal = std::max(-throttleInput, 0.0f);
    const float coasting = throttleInput == 0 ? kCoastBrake : 0.0f;
    for (int i = 0; i < kWheelCount; ++i) {
        WheelCollider* w = wheel(i);
        if (!w) continue;
        const bool rear = i == RearLeft || i == RearRight;
        w->brakeTorque =
            brakeTorque * std::max(pedal, coasting) + (handbrake && rear ? handbrakeTorque : 0.0f);
    }
}

// The anti-roll bar of each axle lifts the body over the more compressed wheel and pulls it down
// over the other, in proportion to the difference in their compression, so the body leans less
// in a turn and the load moves towards the outer wheel of the stiffer axle.
void VehicleController::holdRoll(Rigidbody& b) {
    const int axles[2][2] = {{FrontLeft, FrontRight}, {RearLeft, RearRight}};
    const float stiffness[2] = {antiRollFront, antiRollRear};
    for (int axle = 0; axle < 2; ++axle) {
        const WheelCollider* left = wheel(axles[axle][0]);
        const WheelCollider* right = wheel(axles[axle][1]);
        if (!left || !right || stiffness[axle] <= 0) continue;
        const float push = (compression(*left) - compression(*right)) * stiffness[axle];
        const Vec3 up = transform().up();
        if (left->isGrounded()) b.addForceAtPosition(up * push, wheelCentre(*left));
        if (right->isGrounded()) b.addForceAtPosition(-up * push, wheelCentre(*right));
    }
}

float VehicleController::compression(const WheelCollider& w) {
    if (!w.isGrounded()) return 0;
    Vec3 position;
    Quat rotation;
    w.getWorldPose(position, rotation);
    const Transform& t = w.transform();
    const float hanging = glm::dot(t.transformPoint(w.center) - position, t.up());
    return std::max(0.0f, w.suspensionDistance * std::abs(t.lossyScale().y) - hanging);
}

Vec3 VehicleController::wheelCentre(const WheelCollider& w) {
    return w.transform().transformPoint(w.center);
}

// Hard acceleration, the extra drag and the wheels' drag all make the body heavier to move; the
// sum is the body's drag, which others may read to tell a vehicle that is bogged down.
void VehicleController::composeDrag(Rigidbody& b, float dt) {
    const Vec3 velocity = b.velocity();
    speed = glm::length(velocity) * 3;
    const float forwardSpeed = glm::dot(velocity, transform().forward());
    forwardAcceleration = (forwardSpeed - lastForwardSpeed) / dt;
    lastForwardSpeed = forwardSpeed;
    float drag = std::clamp(forwardAcceleration / 50, 0.0f, 1.0f) + extraDrag;
    for (float d : wheelDrag)
        drag += d;
    b.setDrag(drag);
}

}  // namespace offroad
