/*
 * Flips camera flags from two HUD button handlers and leaves the moving to the components that
 * read them each frame. Press toggles the view on the camera found once at awake, while LockCam
 * looks up the rig at each press, so it acts on the one currently tagged, and announces the result
 * through the InfoText object.
 */
#include "game/camera/CamButton.h"

#include <string>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/camera/CamObject.h"
#include "game/camera/Kamera.h"
#include "game/services/AdsManager.h"

namespace offroad {

OFFROAD_REGISTER(CamButton, Component) {
    OFFROAD_FIELD(myCam);
    t.handler("Press", &CamButton::Press);
    t.handler("LockCam", &CamButton::LockCam);
}

void CamButton::awake() {
    GameObject* camera = runtime().findWithTag("MainCamera");
    myCam = camera ? camera->getComponent<Kamera>() : nullptr;
}

// The view switches whether or not an advertisement is due, and in a level played without
// the ad manager too.
void CamButton::Press() {
    if (AdsManager::Instance) AdsManager::Instance->ShowInterstitialTimer({});
    myCam->Inside = !myCam->Inside;
}

void CamButton::LockCam() {
    GameObject* rigObject = runtime().findWithTag("CamObject");
    CamObject& rig = rigObject ? rigObject->requireComponent<CamObject>()
                               : throw EngineError("CamButton: no object tagged CamObject");
    rig.camLock = !rig.camLock;
    // The flag is already flipped here, so the key names the new state: a press while unlocked
    // sends CamLocked.
    runtime().sendMessage(runtime().require("InfoText"), "LangThis",
                          std::string(rig.camLock ? "CamLocked" : "CamUnlocked"));
}

}  // namespace offroad
