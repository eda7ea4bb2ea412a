#include "game/vehicle/TyreMud.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {

OFFROAD_REGISTER(TyreMud, Component) {}

namespace {
constexpr const char* kBlend = "_Blend";
}  // namespace

// Every level starts with clean tyres.
void TyreMud::start() {
    for (const MaterialPtr& m : gameObject().requireComponent<VehicleController>().wheelMaterials) {
        if (m) m->setFloat(kBlend, 0);
    }
}

void TyreMud::update() {
    const VehicleController& car = gameObject().requireComponent<VehicleController>();
    const auto& materials = car.wheelMaterials;
    // The first tyre stands for all of them: they are painted together.
    if (materials.empty() || !materials.front() || materials.front()->getFloat(kBlend) >= 1 ||
        car.speed == 0) {
        return;
    }
    const float step = runtime().clock().deltaTime() * car.speed / 100;
    for (const MaterialPtr& m : materials) {
        if (m) m->setFloat(kBlend, math::moveTowards(m->getFloat(kBlend), 1, step));
    }
}

}  // namespace offroad
