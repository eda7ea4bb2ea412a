/*
 * Runs a cycle timer in place of a particle simulation: enabling may start it, update advances it,
 * and the end of a cycle wraps or stops it.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(ParticleSystem, Component) {
    OFFROAD_FIELD(emissionRate);
    OFFROAD_FIELD(startSpeed);
    OFFROAD_FIELD(startSize);
    OFFROAD_FIELD(startColor);
    OFFROAD_FIELD(sizeOverLifetime);
    OFFROAD_FIELD(duration);
    OFFROAD_FIELD(loop);
    OFFROAD_FIELD(playOnAwake);
}

void ParticleSystem::play() {
    // Playing again mid-cycle does not restart the time; stop() must come first.
    if (playing_) return;
    playing_ = true;
    time_ = 0.0f;
}

void ParticleSystem::stop() {
    playing_ = false;
}

// An effect plays whenever its object comes into the scene, as a copied blast effect should.
void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    stop();
}

void ParticleSystem::update() {
    if (!playing_) return;
    time_ += runtime().clock().deltaTime();
    if (time_ < duration) return;
    if (loop) {
        // Keeps the overshoot: 5.2 seconds of a 5 second cycle becomes 0.2. A zero duration would
        // make fmod return NaN.
        time_ = duration > 0.0f ? std::fmod(time_, duration) : 0.0f;
    } else {
        stop();
    }
}

}  // namespace offroad
