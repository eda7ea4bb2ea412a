/*
 * Each stay callback overwrites the spray's emission rate, using the wheel collider and the
 * child's particle system that `awake` looked up.
 */
#include "game/vehicle/TekerFosurdat.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(TekerFosurdat, Component) {
    t.field("mc", &TekerFosurdat::mc);
}

void TekerFosurdat::awake() {
    mw = Ref<WheelCollider>(getComponent<WheelCollider>());
    if (transform().childCount() > 0)
        mc = Ref<ParticleSystem>(transform().child(0).gameObject().getComponent<ParticleSystem>());
}

void TekerFosurdat::onTriggerStay(Collider& other) {
    if (!mc) return;
    // Another tag or a missing wheel leaves this 0; in water, -50 rpm gives 50 and -120 rpm is cut
    // to 80.
    float rate = 0;
    if (other.gameObject().compareTag("Water") && mw)
        rate = std::min(std::abs(mw->rpm()), kMaxRate);
    mc->emissionRate = FloatRange::constant(rate);
}

}  // namespace offroad
