#pragma once

namespace offroad {

class Runtime;

// Moves the main camera (tagged "MainCamera") by a random offset inside a ball of radius
// `amplitude`, world units. A shake is this called every frame with a dying amplitude; the rig
// puts the camera back on its next follow step. Throws EngineError without a main camera.
void shakeMainCamera(Runtime& runtime, float amplitude);

}  // namespace offroad
