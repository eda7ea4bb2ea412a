#pragma once

#include "engine/render/Bounds.h"
#include "engine/render/Frustum.h"
#include "engine/scene/Component.h"

namespace offroad {

class Runtime;

// A perspective view along the object's forward axis. Only what lies between the near and far
// clip planes and inside the field of view is drawn.
class Camera : public Component {
    OFFROAD_COMPONENT(Camera)
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // Width over height of the screen.
    float aspect() const;
    // Whether any part of a world-space box lies in the view volume.
    bool sees(const Bounds& worldBounds) const;
    // The view volume as it stands now, for testing many boxes against one pose.
    Frustum frustum() const;

    // The enabled camera on the first active object tagged "MainCamera", or null.
    static Camera* main(Runtime& runtime);
};

}  // namespace offroad
