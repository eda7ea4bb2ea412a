#pragma once

#include "engine/scene/Runtime.h"
#include "game/flow/PauseResumeMenu.h"

namespace offroad {

// The level controller every outcome goes through: the PauseResumeMenu on "GameCanvas". Looked
// up when an outcome is due, so a level without one reports that with one engine error then.
inline PauseResumeMenu& levelController(Runtime& runtime) {
    return runtime.require("GameCanvas").requireComponent<PauseResumeMenu>();
}

// The mission is won: the finish flag first, then the pause, as the controller expects them.
inline void finishLevel(Runtime& runtime) {
    PauseResumeMenu& controller = levelController(runtime);
    controller.GameFinished = true;
    controller.pause = true;
}

}  // namespace offroad
