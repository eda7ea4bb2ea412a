/*
 * Recomputes pitch and volume from the controller's current state every frame, so nothing is
 * cached between frames.
 */
#include "engine/vehicle/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {

OFFROAD_REGISTER(EngineSound, Component) {
    t.field("idlePitch", &EngineSound::idlePitch);
    t.field("maxPitch", &EngineSound::maxPitch);
    t.field("idleVolume", &EngineSound::idleVolume);
}

void EngineSound::update() {
    AudioSource* source = gameObject().getComponent<AudioSource>();
    const VehicleController* vehicle = nullptr;
    // The search starts at this object itself, and the nearest controller wins.
    for (const Transform* t = &transform(); t && !vehicle; t = t->parent())
        vehicle = t->gameObject().getComponent<VehicleController>();
    if (!source || !vehicle) return;
    // The floor of 1 prevents a zero or negative divisor.
    const float range = std::max(vehicle->maxEngineRpm - vehicle->idleRpm, 1.0f);
    const float revs = std::clamp((vehicle->engineRpm - vehicle->idleRpm) / range, 0.0f, 1.0f);
    // With the defaults, 3450 rpm gives revs 2550 / 5100 = 0.5 and pitch 1.45.
    source->pitch = idlePitch + (maxPitch - idlePitch) * revs;
    // Throttle is negative under braking, so full brake sounds as loud as full gas.
    source->setVolume(idleVolume + (1.0f - idleVolume) * std::abs(vehicle->throttleInput));
}

}  // namespace offroad
