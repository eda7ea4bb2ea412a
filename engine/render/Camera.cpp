/*
 * Builds the view volume afresh on each call from the transform, the three registered fields and
 * the screen's size, so no cached copy here can go stale.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/platform/DeviceInfo.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Camera, Component) {
    OFFROAD_FIELD(fieldOfView);
    OFFROAD_FIELD(nearClipPlane);
    OFFROAD_FIELD(farClipPlane);
}

float Camera::aspect() const {
    const Screen& screen = runtime().service<Screen>();
    // A height of zero or less gives a square view instead of a division by zero.
    return screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height)
                             : 1.0f;
}

Frustum Camera::frustum() const {
    const Transform& t = transform();
    // Half the angle, since the tangent measures from the axis to one edge: 60 degrees gives tan
    // 30, about 0.577.
    const float tanV = std::tan(glm::radians(fieldOfView) * 0.5f);
    return Frustum(t.position(), t.forward(), t.right(), t.up(), tanV, tanV * aspect(),
                   nearClipPlane, farClipPlane);
}

bool Camera::sees(const Bounds& worldBounds) const {
    return frustum().contains(worldBounds);
}

Camera* Camera::main(Runtime& runtime) {
    for (GameObject* object : runtime.findAllWithTag("MainCamera")) {
        Camera* camera = object->getComponent<Camera>();
        // A tagged object with no camera, or a disabled one, is passed over and the search goes
        // on.
        if (camera && camera->enabled()) return camera;
    }
    return nullptr;
}

}  // namespace offroad
