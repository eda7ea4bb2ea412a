#include "game/ui/TextTrigger.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(TextTrigger, Component) {
    OFFROAD_FIELD(s);
    OFFROAD_FIELD(once);
}

// The key goes out at most once: driving back through a hint does not repeat it.
void TextTrigger::onTriggerEnter(Collider& other) {
    if (once || !isPlayerBody(other)) return;
    runtime().sendMessage(runtime().require("InfoText"), "LangThis", s);
    once = true;
}

}  // namespace offroad
