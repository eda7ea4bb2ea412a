#include "game/vehicle/Makara.h"

#include <limits>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {

OFFROAD_REGISTER(Makara, Component) {
    t.field("baglan", &Makara::baglan);
    t.field("myCar", &Makara::myCar);
    t.field("myTarget", &Makara::myTarget);
    t.field("heading", &Makara::heading);
    t.field("dot", &Makara::dot);
    t.handler("StartSearch", &Makara::StartSearch);
}

namespace {
constexpr float kReach = 30.0f;
constexpr float kHalfAngle = 50.0f;
constexpr float kReleaseDistance = 7.0f;
constexpr float kTreePull = 750000.0f;
constexpr float kStuckDrag = 2.0f;
constexpr float kVehiclePull = 100.0f;
// The cable meets the tree at the trunk, 3 up; the far cable end rides 6 up.
const Vec3 kTrunk{0, 3, 0};
const Vec3 kFarEnd{0, 6, 0};
}  // namespace

// The vehicle is the one the winch is mounted on; a winch standing alone serves the player's.
void Makara::awake() {
    myCar = gameObject().getComponentInParent<VehicleController>();
    if (!myCar) {
        if (GameObject* player = runtime().findWithTag("Player"))
            myCar = player->getComponent<VehicleController>();
    }
    myLine = getComponent<LineRenderer>();
    if (!myLine) throw EngineError(gameObject().path() + " has no LineRenderer for its cable");
}

void Makara::StartSearch() {
    if (baglan) {
        release();
        return;
    }
    if (Transform* tree = FindClosestEnemy()) {
        myTarget = tree;  // the next frame sees it and connects
        return;
    }
    runtime().sendMessage(runtime().require("InfoText"), "LangThis", std::string("AgacYok"));
}

Transform* Makara::FindClosestEnemy() {
    Transform* best = nullptr;
    float bestSq = std::numeric_limits<float>::infinity();
    for (GameObject* candidate : runtime().findAllWithTag("Tree")) {
        Transform& tree = candidate->transform();
        const Vec3 offset = tree.position() - transform().position();
        const float sq = glm::dot(offset, offset);
        if (sq >= bestSq) continue;
        heading = offset;
        dot = glm::dot(heading, transform().forward());
        if (dot <= 0) continue;
        transform().setLocalRotation(Quat(1, 0, 0, 0));
        transform().lookAt(tree.position() + kTrunk);
        if (!treeInPlainSight(tree)) continue;
        if (glm::distance(transform().position(), tree.position()) >= kReach) continue;
        const float yaw = std::abs(transform().localEulerAngles().y);
        if (!(yaw < kHalfAngle || 360.0f - yaw < kHalfAngle)) continue;
        candidate->childObject(0).setActive(false);
        candidate->childObject(1).setActive(true);
        best = &tree;
        bestSq = sq;
    }
    return best;
}

// The first thing along the winch's line of sight must belong to the tree itself. A tree in a
// mission state is not a root object, so this asks whether the hit is the tree or part of it
// rather than comparing roots, which would never match there.
bool Makara::treeInPlainSight(const Transform& tree) {
    RaycastHit hit;
    if (!runtime().service<PhysicsWorld>().raycast(transform().position(), transform().forward(),
                                                   hit))
        return false;
    const Transform* seen = hit.collider ? &hit.collider->transform() : nullptr;
    return seen && (seen == &tree || seen->isChildOf(tree));
}

void Makara::update() {
    if (baglan) {
        pull();
    } else {
        drawCable(Vec3(0.0f), Vec3(0.0f));
    }
    if (myTarget) baglan = true;
    if (runtime().service<Input>().getKeyDown("x")) StartSearch();
}

void Makara::pull() {
    // A tree destroyed while hooked (knocked over, cleared away) lets the cable go.
    if (!myTarget) {
        release();
        return;
    }
    const Vec3 winch = transform().position();
    const Vec3 tree = myTarget->position();
    drawCable(winch, tree + kTrunk);
    Transform& nearEnd = transform().child(0);
    Transform& farEnd = transform().child(1);
    nearEnd.setPosition(winch);
    nearEnd.lookAt(tree + kTrunk);
    farEnd.setPosition(tree + kFarEnd);
    farEnd.lookAt(winch);

    // Forces go in per frame with the frame time factored in, so the pull is the same at any
    // frame rate; the physics step applies what has been added since the last one.
    const float dt = runtime().clock().deltaTime();
    const float throttle = myCar ? myCar->throttleInput : 0.0f;
    if (Rigidbody* part = myTarget->gameObject().childObject(1).getComponent<Rigidbody>())
        part->addForceAtPosition(farEnd.forward() * (throttle * kTreePull * dt), farEnd.position());
    if (Rigidbody* body = myCar ? myCar->body() : nullptr; body && body->drag() > kStuckDrag)
        body->addForceAtPosition(
            nearEnd.forward() * (dt * body->mass() * body->drag() * kVehiclePull * throttle),
            nearEnd.position());

    if (glm::distance(farEnd.position(), nearEnd.position()) < kReleaseDistance) release();
}

void Makara::release() {
    myTarget.reset();
    baglan = false;
}

// A winch whose line renderer is missing still hooks and pulls; its cable is just not drawn
// (its creation reported the missing part once).
void Makara::drawCable(const Vec3& from, const Vec3& to) {
    if (!myLine) return;
    myLine->setPosition(0, from);
    myLine->setPosition(1, to);
}

}  // namespace offroad
