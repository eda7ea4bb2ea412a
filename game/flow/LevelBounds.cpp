/*
 * Tests the active object tagged Player against a box on each update, after fitting the box on the
 * first one. A vehicle needs both a body and a controller to be tested. Its pose is recorded when
 * it becomes the tracked one; outside the box, free drive restores that pose, while other modes
 * raise the level controller's fail flag.
 */
#include "game/flow/LevelBounds.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Terrain.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/PauseResumeMenu.h"

namespace offroad {

OFFROAD_REGISTER(LevelBounds, Component) {
    t.field("fitToTerrain", &LevelBounds::fitToTerrain);
    t.field("margin", &LevelBounds::margin);
    t.field("depth", &LevelBounds::depth);
    t.field("min", &LevelBounds::min);
    t.field("max", &LevelBounds::max);
}

namespace {
// The mode the menu started the level in; free drive has no mission to fail.
constexpr int kFreeDrive = 1;
}  // namespace

bool LevelBounds::contains(const Vec3& point) const {
    return point.x >= min.x && point.x <= max.x && point.z >= min.z && point.z <= max.z &&
           point.y >= min.y;
}

void LevelBounds::fit() {
    // Set ahead of the early returns, so fitting is tried only once: if no terrain is active then,
    // min and max keep their configured values.
    fitted_ = true;
    if (!fitToTerrain) return;
    const Terrain* land = runtime().service<PhysicsWorld>().activeTerrain();
    if (!land) return;
    const Vec3 origin = land->transform().position();
    const Vec3 size = land->size();
    min = origin - Vec3(margin, depth, margin);
    max = origin + Vec3(size.x + margin, size.y + depth, size.z + margin);
}

void LevelBounds::update() {
    if (!fitted_) fit();
    GameObject* vehicle = runtime().findWithTag("Player");
    if (!vehicle || !vehicle->activeInHierarchy()) return;
    Rigidbody* body = vehicle->getComponent<Rigidbody>();
    if (!body || !vehicle->getComponent<VehicleController>()) return;
    // A change of vehicle records a new start pose, and does so before the bounds test, so putBack
    // never uses the previous vehicle's pose.
    if (vehicle != startedWith_) {
        startedWith_ = vehicle;
        startPosition_ = vehicle->transform().position();
        startRotation_ = vehicle->transform().rotation();
    }
    if (contains(vehicle->transform().position())) return;
    if (runtime().prefs().getInt("GameMode") == kFreeDrive) {
        putBack(*vehicle, *body);
    } else if (!failed_) {
        // Nothing here clears this flag, so a vehicle that stays outside is logged and failed
        // once, not on every frame.
        failed_ = true;
        runtime().log().event("level", vehicle->path() + " left the level bounds");
        levelController(runtime()).GameFailed = true;
    }
}

void LevelBounds::putBack(GameObject& vehicle, Rigidbody& body) {
    runtime().log().event("level", vehicle.path() + " left the level bounds and is put back");
    body.setPosition(startPosition_);
    body.setRotation(startRotation_);
    // Without clearing both velocities, the body would carry its fall and spin into the restored
    // pose.
    body.setVelocity(Vec3(0.0f));
    body.setAngularVelocity(Vec3(0.0f));
}

}  // namespace offroad
