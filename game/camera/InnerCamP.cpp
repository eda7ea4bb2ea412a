#include "game/camera/InnerCamP.h"

#include <algorithm>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(InnerCamP, Component) {
    OFFROAD_FIELD(Roty);
    OFFROAD_FIELD(yrot);
}

void InnerCamP::update() {
    const float dt = runtime().clock().deltaTime();
    yrot = math::lerp(yrot, Roty, std::min(1.0f, dt * 2));
    // Clamped after the easing step, so the eased yaw may briefly lean past 89 for one frame.
    if (Roty > 90) Roty = 89;
    if (Roty < -90) Roty = -89;
    const Vec3 euler = transform().localEulerAngles();
    transform().setLocalEulerAngles({euler.x, yrot, euler.z});
}

}  // namespace offroad
