#pragma once

#include "engine/core/Math.h"

namespace offroad {

// One frame of the cuts' fade on "MenuDarkPanel": black, darkening over a second and clearing
// in a third of one, so a cut's reveal is quicker than its blackout.
inline Color darkPanelFade(const Color& current, bool darken, float dt) {
    const float alpha = darken ? math::moveTowards(current.w, 1.0f, dt)
                               : math::moveTowards(current.w, 0.0f, 3 * dt);
    return Color(0, 0, 0, alpha);
}

}  // namespace offroad
