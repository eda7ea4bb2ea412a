#include "game/camera/CamObject.h"

#include <algorithm>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(CamObject, Component) {
    OFFROAD_FIELD(myPos);
    OFFROAD_FIELD(myRot);
    OFFROAD_FIELD(ReverseTemp);
    OFFROAD_FIELD(rotx);
    OFFROAD_FIELD(roty);
    OFFROAD_FIELD(rotz);
    OFFROAD_FIELD(camLock);
    OFFROAD_FIELD(Reversing);
    t.handler("GetPos", &CamObject::GetPos);
    t.handler("GetRot", &CamObject::GetRot);
    t.handler("Reverse", &CamObject::Reverse);
    t.handler("Forward", &CamObject::Forward);
}

namespace {
const Vec3 kLockedPosition{0, 2, 0};
const Vec3 kLookBack{0, 180, 0};

// Vectors closer than this count as equal, so easing stops once it is out of visible range.
bool nearlyEqual(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
}  // namespace

void CamObject::awake() {
    myPos = transform().localPosition();
    myRot = transform().localEulerAngles();
}

void CamObject::GetPos(Vec3 position) {
    myPos = position;
}

// While reversing the view looks back; a new forward view waits until the vehicle drives on.
void CamObject::GetRot(Vec3 rotation) {
    if (Reversing) {
        ReverseTemp = rotation;
    } else {
        myRot = rotation;
    }
}

void CamObject::Reverse() {
    if (Reversing) return;
    ReverseTemp = myRot;
    myRot = kLookBack;
    Reversing = true;
}

void CamObject::Forward() {
    if (!Reversing) return;
    Reversing = false;
    myRot = ReverseTemp;
}

void CamObject::update() {
    const float dt = runtime().clock().deltaTime();
    easePosition(dt);
    easeRotation(dt);
}

void CamObject::easePosition(float dt) {
    Transform& t = transform();
    if (camLock) {
        t.setLocalPosition(math::lerp(t.localPosition(), kLockedPosition, std::min(1.0f, dt * 5)));
    } else if (!nearlyEqual(t.localPosition(), myPos)) {
        t.setLocalPosition(math::lerp(t.localPosition(), myPos, std::min(1.0f, dt * 2)));
    }
}

// The angles are eased as plain numbers, not as rotations: from 350 to 0 the view swings the
// long way round, which is how the rig has always turned.
void CamObject::easeRotation(float dt) {
    Transform& t = transform();
    if (nearlyEqual(t.localEulerAngles(), myRot)) return;
    const float k = std::min(1.0f, dt * 10);
    roty = math::lerp(roty, myRot.y, k);
    rotx = math::lerp(rotx, myRot.x, k);
    rotz = math::lerp(rotz, myRot.z, k);
    t.setLocalEulerAngles({rotx, roty, rotz});
}

}  // namespace offroad
