/*
 * Runs a countdown in which awake keeps the starting time and update drains it, so the icon's x
 * scale is the ratio of the two.
 */
#include "game/missions/TarikBleeds.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/flow/PauseResumeMenu.h"

namespace offroad {

OFFROAD_REGISTER(TarikBleeds, Component) {
    t.field("Bleeding", &TarikBleeds::Bleeding);
    t.field("BleedStart", &TarikBleeds::BleedStart);
    t.field("BleedIcon", &TarikBleeds::BleedIcon);
}

void TarikBleeds::awake() {
    BleedStart = Bleeding;
    if (BleedStart > 0) return;
    // Comes before the throw, which leaves the method; a disabled timer never divides by a
    // BleedStart of 0.
    setEnabled(false);
    throw EngineError(fmt::format("{}: TarikBleeds.Bleeding is {}; a bleeding time must be above 0",
                                  gameObject().path(), Bleeding));
}

void TarikBleeds::update() {
    // The clamp makes the exact comparison with 0 work: 0.01 left minus a 0.016 frame gives 0, not
    // -0.006.
    Bleeding = std::max(Bleeding - runtime().clock().deltaTime(), 0.0f);
    if (Bleeding == 0) {
        PauseResumeMenu& controller = levelController(runtime());
        if (!controller.GameFinished) controller.GameFailed = true;
    }
    const Vec3 scale = BleedIcon->localScale();
    BleedIcon->setLocalScale({Bleeding / BleedStart, scale.y, scale.z});
}

}  // namespace offroad
