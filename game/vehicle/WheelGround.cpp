/*
 * Casts a ray down from the centre of each wheel every frame and sorts the result into four cases:
 * nothing hit, another vehicle, mud, or other ground. The two ground cases set the model's
 * position, the spin rate, the drag and the tyre's mud flag together. The other two leave the
 * rate, drag and flag from earlier frames in place, so these act as state carried between frames.
 * Whatever the case, the spin angle is then advanced and the model turned by it.
 */
#include "game/vehicle/WheelGround.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/TekerScripti.h"

namespace offroad {

OFFROAD_REGISTER(WheelGround, Component) {
    t.field("spinRate", &WheelGround::spinRate);
    t.field("spinAngle", &WheelGround::spinAngle);
}

namespace {
// The levels paint mud as the terrain's first texture layer.
bool isMud(PhysicsWorld& physics, const Vec3& point) {
    const Terrain* terrain = physics.activeTerrain();
    if (!terrain) return false;
    const std::vector<float> mix = terrain->textureMix(point);
    // The first layer must outweigh all the rest: a weight of 0.6 is mud, exactly 0.5 is not. An
    // empty mix counts as no mud.
    return !mix.empty() && mix[0] > 0.5f;
}

// The vehicle's own body is not ground: the ray passes through it.
bool castDown(PhysicsWorld& physics, const VehicleController& car, const Vec3& from,
              const Vec3& down, float length, RaycastHit& hit) {
    // A vehicle without a body has nothing to leave out, so the plain ray with its default mask is
    // used.
    if (const Rigidbody* body = car.body()) {
        return physics.raycast(from, down, hit, length, Layers::kDefaultRaycastMask, *body);
    }
    return physics.raycast(from, down, hit, length);
}
}  // namespace

// A wheel model without a tyre script gathers no mud; its drag still counts.
void WheelGround::setInMud(Transform& model, bool inMud) {
    if (auto* tyre = model.gameObject().getComponent<TekerScripti>()) tyre->inMud = inMud;
}

void WheelGround::update() {
    const float dt = runtime().clock().deltaTime();
    VehicleController& car = vehicle();
    for (int i = 0; i < VehicleController::kWheelCount; ++i)
        groundWheel(car, i, dt);
}

VehicleController& WheelGround::vehicle() {
    if (!car_) car_ = Ref<VehicleController>(gameObject().requireComponent<VehicleController>());
    return *car_;
}

void WheelGround::groundWheel(VehicleController& car, int i, float dt) {
    const auto slot = static_cast<std::size_t>(i);
    // The checked at() throws if the vehicle lists fewer than four colliders or models, and each
    // entry must be set because it is dereferenced straight away.
    WheelCollider& wheel = *car.wheelColliders.at(slot);
    Transform& model = *car.wheelModels.at(slot);
    const Transform& mount = wheel.transform();

    const Vec3 centre = mount.transformPoint(wheel.center);
    const Vec3 up = mount.up();
    const float scale = car.transform().localScale().y;
    const float radius = wheel.radius;
    const float travel = wheel.suspensionDistance;
    PhysicsWorld& physics = runtime().service<PhysicsWorld>();

    RaycastHit hit;
    // The ray ends where the bottom of the tyre would be at full travel: with travel 0.3, radius
    // 0.5 and scale 1 it is 0.8 long. The vehicle's local y scale is applied by hand to these
    // lengths here and below.
    if (!castDown(physics, car, centre, -up, (travel + radius) * scale, hit)) {
        // A hit on firm ground at the very end of the ray gives this same position, so the model
        // does not jump as the wheel leaves the ground.
        model.setPosition(centre - up * travel * scale);  // hanging at full travel
    } else if (auto vehicleLayer = runtime().layers().index("Vehicle");
               vehicleLayer && hit.gameObject()->layer() == *vehicleLayer) {
        // Resting on another vehicle: the model and the verdict stay as they were.
    } else if (hit.gameObject()->getComponent<TerrainCollider>() && isMud(physics, hit.point)) {
        // With radius 0.5 and scale 1 the model's centre sits 0.3 above the hit instead of 0.5.
        model.setPosition(hit.point + up * (radius - kMudSink) * scale);
        // Only positive motor torque gets the faster rate; at zero or negative torque the wheel
        // turns at the normal one.
        spinRate[slot] = wheel.motorTorque > 0 ? kMudSpinRate : kSpinRate;
        car.wheelDrag.at(slot) = kMudDrag;
        setInMud(model, true);
    } else {
        model.setPosition(hit.point + up * radius * scale);
        spinRate[slot] = kSpinRate;
        car.wheelDrag.at(slot) = 0;
        setInMud(model, false);
    }
    // One rpm is 360 degrees in 60 s, hence the normal rate of 6: at 100 rpm a 0.02 s frame adds
    // 12 degrees, or 20 at the mud rate. Adding steps up means a change of rate alters the speed
    // without a jump in the angle.
    spinAngle[slot] += wheel.rpm() * spinRate[slot] * dt;
    model.setRotation(mount.rotation() *
                      math::fromEuler({spinAngle[slot], wheel.steerAngle + car.steerOffset, 0}));
}

}  // namespace offroad
