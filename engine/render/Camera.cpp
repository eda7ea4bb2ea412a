#include "engine/render/Camera.h"

#include <array>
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

namespace {
// A plane n·x + d = 0 whose normal points into the view volume.
struct Plane {
    Vec3 n;
    float d;
};

Plane through(const Vec3& normal, const Vec3& point) {
    return {normal, -glm::dot(normal, point)};
}

// A box is outside a plane when even its corner farthest along the normal is behind it.
bool outside(const Plane& p, const Bounds& b) {
    const float reach = glm::dot(glm::abs(p.n), b.extents);
    return glm::dot(p.n, b.center) + p.d < -reach;
}
}  // namespace

float Camera::aspect() const {
    const Screen& screen = runtime().service<Screen>();
    return screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height)
                             : 1.0f;
}

bool Camera::sees(const Bounds& worldBounds) const {
    const Transform& t = transform();
    const Vec3 eye = t.position(), f = t.forward(), r = t.right(), u = t.up();
    const float tanV = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float tanH = tanV * aspect();
    // Side planes pass through the eye; their inward normals lean forward by the half-angle.
    const std::array<Plane, 6> planes = {
        through(f, eye + f * nearClipPlane), through(-f, eye + f * farClipPlane),
        through(r + f * tanH, eye),          through(-r + f * tanH, eye),
        through(u + f * tanV, eye),          through(-u + f * tanV, eye),
    };
    for (const Plane& p : planes) {
        if (outside(p, worldBounds)) return false;
    }
    return true;
}

Camera* Camera::main(Runtime& runtime) {
    for (GameObject* object : runtime.findAllWithTag("MainCamera")) {
        Camera* camera = object->getComponent<Camera>();
        if (camera && camera->enabled()) return camera;
    }
    return nullptr;
}

}  // namespace offroad
