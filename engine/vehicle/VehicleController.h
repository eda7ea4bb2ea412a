#pragma once

#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace offroad {

class ParticleSystem;
class HudControl;
class Rigidbody;
class WheelCollider;

enum class DriveType { FrontWheelDrive = 0, RearWheelDrive = 1 };

// Car physics on four wheel colliders: an engine with a rev limit and a torque curve, a gearbox
// that shifts by itself or holds a gear, a reverse switch, per-axle drive, brakes and a
// handbrake, and steering by buttons, an on-screen wheel or device tilt. The player's input
// comes from the keyboard axes and, while touch control is on, from the bound on-screen
// controls. Every physics step it also composes the drag of the body, so heavy ground under a
// wheel (its per-wheel drag), an extra drag and hard acceleration all make the vehicle heavier.
//
// Speeds are "speed readings": the body's speed in metres per second × 3.
class VehicleController : public Component {
    OFFROAD_COMPONENT(VehicleController)
  public:
    static constexpr int kWheelCount = 4;
    enum Wheel { FrontLeft = 0, FrontRight = 1, RearLeft = 2, RearRight = 3 };

    // Wheels, front left, front right, rear left, rear right, and their visible models.
    std::vector<Ref<WheelCollider>> wheelColliders;
    std::vector<Ref<Transform>> wheelModels;

    // Drive.
    DriveType driveType = DriveType::RearWheelDrive;  // the axle the engine speed follows
    bool frontWheelDrive = false;
    bool rearWheelDrive = true;
    bool automaticGear = true;
    int currentGear = 0;  // 0 is first gear
    bool reverse = false;
    std::vector<float> gearRatios{3.6f, 2.1f, 1.45f, 1.1f, 0.85f};
    float finalDrive = 3.4f;
    float shiftUpRpm = 5200;
    float shiftDownRpm = 2200;
    float shiftTime = 0.3f;  // seconds without drive while a gear goes in

    // Engine.
    float engineRpm = 0;
    float idleRpm = 900;
    float maxEngineRpm = 6000;
    float engineTorque = 420;  // Nm at the torque peak
    float boostFactor = 1.6f;
    float heatLimit = 100;

    // Speed, in speed-reading units.
    float speed = 0;
    float maxSpeed = 110;
    float maxSpeedRecord = 0;

    // Brakes and steering.
    float brakeTorque = 2500;  // Nm per wheel at full brake
    float handbrakeTorque = 6000;
    float maxSteerAngle = 35;  // degrees at the front wheels
    float steerSpeed = 120;    // degrees per second the front wheels turn, standing still
    // With buttons or keys, the speed in km/h at which the steering rate and lock are half of
    // what they are standing still.
    float steerAngle = 0;  // current steer angle of the front wheels
    float steerHalvingSpeed = 30;
    float steerOffset = 0;  // turn of the wheel models against their colliders, degrees

    // Anti-roll bars, newtons per metre of difference in compression across each axle.
    float antiRollFront = 0;
    float antiRollRear = 0;

    // Drag: the body drag every step is clamp(forward acceleration ÷ 50, 0, 1) + extra drag + the
    // per-wheel drags. The extra drag starts from the base drag.
    float baseDrag = 0.05f;
    float extraDrag = 0;
    std::vector<float> wheelDrag = std::vector<float>(kWheelCount, 0.0f);
    float forwardAcceleration = 0;
    float lastForwardSpeed = 0;
    float centreOfMassHeight = 0.35f;  // body-local y of the centre of mass

    // Input, as last read: throttle is signed, negative while braking.
    float throttleInput = 0;
    float steerInput = 0;
    bool handbrake = false;
    bool boost = false;
    bool changingGear = false;

    // Who drives: with driver control off the vehicle ignores the player; with touch control
    // off the on-screen controls no longer drive it.
    bool driverControl = true;
    bool touchControl = true;
    bool tiltSteering = false;
    bool steeringWheelControl = false;
    float tiltSensitivity = 1;

    // On-screen controls, bound by the game's HUD. While this vehicle takes the player's touch
    // input, only the steering controls of its steering kind show: the arrows for buttons, the
    // wheel for the on-screen wheel, neither for tilt.
    Ref<HudControl> gasPedal;
    Ref<HudControl> brakePedal;
    Ref<HudControl> leftButton;
    Ref<HudControl> rightButton;
    Ref<HudControl> handbrakeButton;
    Ref<HudControl> boostButton;
    Ref<HudControl> steeringWheel;

    // Looks and effects the game drives.
    std::vector<MaterialPtr> wheelMaterials;  // the tyres, for looks painted on them while driving
    Ref<ParticleSystem> wetSpray;
    std::vector<Ref<ParticleSystem>> exhaustEffects;
    Ref<Transform> steeringWheelModel;

    Rigidbody* body() const;
    WheelCollider* wheel(int index) const;
    // Whether the engine drives this wheel now (its axle's drive flag is set).
    bool wheelDriven(int index) const;
    float gearRatio() const;
    // The share of the steering rate and lock buttons and keys get at a speed in km/h.
    float steeringShare(float kmh) const;

    void start() override;
    void update() override;
    void fixedUpdate() override;

  private:
    void showSteeringControls();
    void readInput();
    float touchSteering() const;
    void trackWheelGrab();
    float steeringWheelDrag() const;
    void steer(float dt);
    void updateEngine(float dt);
    void shiftGears(float dt);
    void startShift(int gear);
    void drive();
    void brake();
    void holdRoll(Rigidbody& body);
    static float compression(const WheelCollider& wheel);
    static Vec3 wheelCentre(const WheelCollider& wheel);
    void composeDrag(Rigidbody& body, float dt);

    float shiftTimer_ = 0;
    // The engine speed the road speed gives through the gears, and whether the clutch holds.
    float roadRpm_ = 0;
    float coupledRpm_ = 0;  // what the driven wheels turn the engine at, through the gears
    bool clutchEngaged_ = false;
    float sinceShift_ = 0;
    bool wheelGrabbed_ = false;
    float wheelGrabX_ = 0;
};

}  // namespace offroad
