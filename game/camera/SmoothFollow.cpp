/*
 * Each late update resolves the target, eases yaw and height separately from the camera's current
 * pose, then places the camera behind the target and turns it to look there. That pose carries the
 * smoothing from frame to frame; no velocity is kept. Without a target the camera stays where it
 * is.
 */
#include "game/camera/SmoothFollow.h"

#include <cmath>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(SmoothFollow, Component) {
    OFFROAD_FIELD(target);
    OFFROAD_FIELD(targetTag);
    OFFROAD_FIELD(distance);
    OFFROAD_FIELD(height);
    OFFROAD_FIELD(heightDamping);
    OFFROAD_FIELD(rotationDamping);
}

namespace {
// Eases an angle the short way round, so a target turning through 0 does not spin the camera.
float lerpAngle(float from, float to, float t) {
    // The remainder lies strictly between -360 and 360, so one correction is enough: from 350 to
    // 10 gives -340, then 20.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return from + delta * math::clamp01(t);
}
}  // namespace

Transform* SmoothFollow::followed() {
    Transform* t = target.get();
    if ((!t || !t->gameObject().activeInHierarchy()) && !targetTag.empty()) {
        // Storing the match in target avoids searching again while it stays active; if none is
        // found, an inactive target is still returned.
        if (GameObject* tagged = runtime().findWithTag(targetTag))
            target = t = &tagged->transform();
    }
    return t;
}

void SmoothFollow::lateUpdate() {
    Transform* followed = this->followed();
    if (!followed) return;
    const float dt = runtime().clock().deltaTime();
    Transform& self = transform();
    const Vec3 goal = followed->position();

    const float yaw =
        lerpAngle(self.eulerAngles().y, followed->eulerAngles().y, rotationDamping * dt);
    const float y = math::lerp(self.position().y, goal.y + height, heightDamping * dt);
    Vec3 position = goal - math::fromEuler({0, yaw, 0}) * math::kForward * distance;
    position.y = y;
    self.setPosition(position);
    self.lookAt(goal);
}

}  // namespace offroad
