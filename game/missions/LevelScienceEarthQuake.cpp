/*
 * Plays a scripted quake in which a routine and the frame update share two flags. Trigger entry
 * sets `Once`, which starts the camera glide in `update()`, and launches `quake()`, which steps
 * through the scene with timed waits. The routine turns the shake on and off through `StartShake`.
 * `Once` is never cleared here, so the glide carries on after the quake has ended.
 */
#include "game/missions/LevelScienceEarthQuake.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"
#include "game/camera/Kamera.h"
#include "game/camera/SmoothFollow.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(LevelScienceEarthQuake, Component) {
    t.field("Shaker", &LevelScienceEarthQuake::Shaker);
    t.field("Once", &LevelScienceEarthQuake::Once);
    t.field("StartShake", &LevelScienceEarthQuake::StartShake);
}

namespace {
constexpr float kFarClip = 250;
// Only x and z are held: the vehicle can still move up and down and rotate, so it can settle on
// its wheels.
constexpr int kPinned =
    RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ;

GameObject& mainCamera(Runtime& rt) {
    GameObject* camera = rt.findWithTag("MainCamera");
    if (!camera) throw EngineError("no object tagged MainCamera");
    return *camera;
}
}  // namespace

void LevelScienceEarthQuake::onTriggerEnter(Collider& other) {
    if (Once || !isPlayerBody(other)) return;
    Once = true;
    startRoutine(quake(bodyObjectOf(other)));
}

// The shake goes on top of the glide: the camera keeps easing towards the viewpoint while it
// shakes, so the view settles there however long the quake lasts.
void LevelScienceEarthQuake::update() {
    const float dt = runtime().clock().deltaTime();
    if (StartShake) {
        // From 0 the amplitude reaches 0.1 in 0.3 s. A larger starting value of the field is
        // worked down at the same rate: from 1 it takes 2.7 s.
        Shaker = math::moveTowards(Shaker, kSettledShake, dt / 3);
        Transform& camera = mainCamera(runtime()).transform();
        camera.setPosition(camera.position() + runtime().random().insideUnitSphere() * Shaker);
    }
    if (Once) {
        Transform& camera = mainCamera(runtime()).transform();
        const Transform& viewpoint = transform().child(0);
        // Each frame covers the fraction `dt` of the remaining gap, so the glide starts fast and
        // slows down. With frames of 0.02 s that is 2% a frame, which leaves about 36% of the
        // distance after one second.
        camera.setPosition(math::lerp(camera.position(), viewpoint.position(), dt));
        camera.setRotation(math::slerp(camera.rotation(), viewpoint.rotation(), dt));
    }
}

Routine LevelScienceEarthQuake::quake(Ref<GameObject> vehicle) {
    Runtime& rt = runtime();
    GameObject& camera = mainCamera(rt);
    camera.requireComponent<Camera>().farClipPlane = kFarClip;
    VehicleController& car = vehicle->requireComponent<VehicleController>();
    car.touchControl = false;
    car.baseDrag = 0;
    Rigidbody& body = vehicle->requireComponent<Rigidbody>();
    body.setVelocity(Vec3(0.0f));
    body.setConstraints(kPinned);
    // Either follow component may be absent and is then skipped. One left running would work
    // against the glide in `update()`.
    if (auto* follow = camera.getComponent<Kamera>()) follow->setEnabled(false);
    if (auto* smooth = camera.getComponent<SmoothFollow>()) smooth->setEnabled(false);
    co_await waitSeconds(4);

    gameObject().childObject(1).setActive(true);
    gameObject().childObject(0).setActive(true);
    StartShake = true;
    rt.sendMessage(rt.require("InfoText"), "LangThis", std::string("ShakeT"));
    gameObject().requireComponent<AudioSource>().play();
    co_await waitSeconds(2);

    rt.require("EraseRock").requireComponent<MeshCollider>().setEnabled(false);
    // Held in a `Ref` because it is used across the waits below; the camera, controller and body
    // references above are used only before the first wait.
    Ref<MeshCollider> rockShape = rt.require("ShakeRock").requireComponent<MeshCollider>();
    // The rock rattles in its seat: its collider swaps hull and exact mesh every half second.
    for (bool convex : {true, false, true, false}) {
        rockShape->setConvex(convex);
        co_await waitSeconds(0.5);
    }
    GameObject& rock = rockShape->gameObject();
    rock.requireComponent<AudioSource>().play();
    // The last pass of the loop left the exact mesh in place, so the hull has to be set once more
    // here.
    rockShape->setConvex(true);  // before the body moves: a moving body needs a convex shape
    rock.requireComponent<Rigidbody>().setKinematic(false);
    co_await waitSeconds(4);

    levelController(rt).GameFinished = true;
    // Ends the random offsets only; the camera keeps easing towards the viewpoint.
    StartShake = false;
    gameObject().requireComponent<AudioSource>().stop();
}

}  // namespace offroad
