#include "game/camera/Kamera.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/camera/MatChanger.h"
#include "game/camera/SmoothFollow.h"

namespace offroad {

OFFROAD_REGISTER(Kamera, Component) {
    OFFROAD_FIELD(Car);
    OFFROAD_FIELD(Inside);
    OFFROAD_FIELD(CamInnerPos);
    OFFROAD_FIELD(xrot);
    t.handler("InOut", &Kamera::InOut);
}

namespace {
GameObject& cockpitOnlyView(Runtime& rt) {
    return rt.require("OutCamKills").childObject(0);
}

// Scenery that may never turn see-through: the ground, water, and the vehicle itself.
bool mayFade(const RaycastHit& hit) {
    const GameObject& object = hit.transform()->gameObject();
    if (object.compareTag("Player") || object.compareTag("Water") || object.compareTag("Terrain"))
        return false;
    return !hit.root()->gameObject().compareTag("Player");
}
}  // namespace

void Kamera::awake() {
    GameObject* player = runtime().findWithTag("Player");
    Car = player ? &player->transform() : nullptr;
}

void Kamera::InOut() {
    Inside = !Inside;
}

namespace {
void refreshByTag(Runtime& rt, Ref<Transform>& known, const char* tag) {
    if (known && known->gameObject().activeInHierarchy()) return;
    if (GameObject* tagged = rt.findWithTag(tag)) known = &tagged->transform();
}
}  // namespace

Transform* Kamera::car() {
    refreshByTag(runtime(), Car, "Player");
    return Car.get();
}

Transform& Kamera::cockpitAnchor() {
    refreshByTag(runtime(), CamInnerPos, "CamInObject");
    return *CamInnerPos;
}

void Kamera::update() {
    if (Inside) {
        cockpitView();
    } else {
        outsideView();
    }
}

void Kamera::setFollowing(bool follow) {
    if (SmoothFollow* follower = getComponent<SmoothFollow>()) follower->setEnabled(follow);
}

void Kamera::cockpitView() {
    cockpitOnlyView(runtime()).setActive(true);
    setFollowing(false);
    Transform& self = transform();
    Transform& anchor = cockpitAnchor();
    if (self.parent()) {
        const Vec3 turn = anchor.localEulerAngles();
        self.setLocalEulerAngles({xrot, turn.y, turn.z});
        return;
    }
    // First frame inside: snap onto the anchor, then sit beside it under the same parent, so
    // the anchor's own turning (the cockpit orbit) is read each frame rather than inherited.
    self.setParent(&anchor, false);
    self.setLocalPosition(Vec3(0.0f));
    self.setLocalRotation(Quat(1, 0, 0, 0));
    self.setParent(anchor.parent(), true);
}

void Kamera::outsideView() {
    cockpitOnlyView(runtime()).setActive(false);
    transform().detachFromParent();
    setFollowing(true);
    seeThroughBlockingScenery();
}

void Kamera::seeThroughBlockingScenery() {
    // A level whose mission has no vehicle leaves nothing to keep in view.
    const Transform* vehicle = car();
    if (!vehicle) return;
    const Vec3 from = transform().position();
    const Vec3 lookAt = vehicle->position() + vehicle->forward() * 3.0f;
    if (!runtime().service<PhysicsWorld>().raycast(from, lookAt - from, hit)) return;
    // Scenery destroyed this frame is still in the physics world until the frame ends.
    if (!hit.collider || !mayFade(hit)) return;

    GameObject* blocker = &hit.transform()->gameObject();
    if (!blocker->getComponent<Rigidbody>() && blocker->parentObject())
        blocker = blocker->parentObject();
    if (blocker->getComponent<MeshRenderer>() && !blocker->getComponent<MatChanger>()) {
        blocker->setLayer(Layers::kIgnoreRaycast);
        blocker->addComponent<MatChanger>();
    }
    // A part already fading is left to finish; a second fade would only stack up on it.
    for (int i = 0; i < blocker->childCount(); ++i) {
        GameObject& part = blocker->childObject(i);
        if (part.getComponent<MeshRenderer>() && !part.getComponent<MatChanger>())
            part.addComponent<MatChanger>();
    }
}

}  // namespace offroad
