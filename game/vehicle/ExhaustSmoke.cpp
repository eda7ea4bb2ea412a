/*
 * Once a frame this walks the exhaust effects of the vehicle controller on its own object and sets
 * their emission rate and start colour. The gear picks the rate rule, the throttle the colour
 * rule.
 */
#include "game/vehicle/ExhaustSmoke.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {

OFFROAD_REGISTER(ExhaustSmoke, Component) {}

namespace {
constexpr float kFirstGearRate = 80;  // particles per second at full throttle
const Color kBlack{0, 0, 0, 1};
const Color kHaze{0.3f, 0.3f, 0.35f, 0.1f};
}  // namespace

void ExhaustSmoke::update() {
    const VehicleController& car = gameObject().requireComponent<VehicleController>();
    const float dt = runtime().clock().deltaTime();
    const bool firstGear = car.currentGear == 0;
    for (const Ref<ParticleSystem>& effect : car.exhaustEffects) {
        ParticleSystem* smoke = effect.get();
        if (!smoke) continue;
        // In first gear the rate follows the pedal directly, so half throttle gives 40. In higher
        // gears it fades from its last value: at a 0.02 s frame, 80 becomes 78.4.
        smoke->emissionRate = firstGear ? FloatRange::constant(car.throttleInput * kFirstGearRate)
                                        : FloatRange{math::lerp(smoke->emissionRate.min, 0, dt),
                                                     math::lerp(smoke->emissionRate.max, 0, dt)};
        if (car.throttleInput == 0) {
            smoke->startColor = kBlack;
        } else {
            // Higher gears fade four times as fast. The clamp stops a long frame from overshooting
            // the haze: 0.3 s would otherwise give a factor of 1.2.
            smoke->startColor =
                glm::mix(smoke->startColor, kHaze, math::clamp01(firstGear ? dt : 4 * dt));
        }
    }
}

}  // namespace offroad
