/*
 * Offsets the main camera from wherever it stands now, keeping no rest pose, so calls without a
 * follow step between them add up.
 */
#include "game/camera/CameraShake.h"

#include "engine/core/EngineError.h"
#include "engine/scene/Runtime.h"

namespace offroad {

void shakeMainCamera(Runtime& runtime, float amplitude) {
    GameObject* camera = runtime.findWithTag("MainCamera");
    if (!camera) throw EngineError("no object tagged MainCamera to shake");
    Transform& t = camera->transform();
    t.setPosition(t.position() + runtime.random().insideUnitSphere() * amplitude);
}

}  // namespace offroad
