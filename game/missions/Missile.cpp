/*
 * Steers one missile by setting its speed, position and yaw afresh each frame, with its removal
 * already scheduled in `awake()`.
 */
#include "game/missions/Missile.h"

#include "engine/core/Path.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Missile, Component) {
    t.field("speed", &Missile::speed);
    t.field("Sapma", &Missile::Sapma);
}

namespace {
constexpr float kWeaveDegrees = 5;
}  // namespace

void Missile::awake() {
    runtime().destroy(gameObject(), kLifeSeconds);
    Sapma = transform().localEulerAngles().y;
}

void Missile::update() {
    const Clock& clock = runtime().clock();
    const float dt = clock.deltaTime();
    // Closes the fraction `dt` of the gap to top speed: from 0 with frames of 0.02 s, the speed is
    // 1, then 1.98.
    speed = math::lerp(speed, kTopSpeed, dt);
    Transform& t = transform();
    t.setPosition(t.position() + t.forward() * (speed * dt));
    const Vec3 angles = t.localEulerAngles();
    // The yaw is rebuilt from the stored base, so the weave doesn't add up over frames. It swings
    // to one side only: with a base of 90 at clock time 7, the ping-pong gives 3 and the yaw is
    // 93.
    t.setLocalEulerAngles(
        {angles.x, Sapma + math::pingPong(clock.time(), kWeaveDegrees), angles.z});
}

}  // namespace offroad
