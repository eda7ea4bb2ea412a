#include "game/ui/FpsShow.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Text.h"
#include "game/ui/NumberFormat.h"

namespace offroad {

OFFROAD_REGISTER(FpsShow, Component) {
    t.field("mytext", &FpsShow::mytext);
}

// The frame time as it is, unscaled: a paused game still draws frames.
void FpsShow::update() {
    if (!mytext) {
        runtime().destroy(gameObject());
        return;
    }
    deltaTime += (runtime().clock().unscaledDeltaTime() - deltaTime) * 0.1f;
    if (deltaTime <= 0) return;
    msec = deltaTime * 1000;
    fps = 1 / deltaTime;
    mytext->text = oneDecimal(fps);
}

}  // namespace offroad
