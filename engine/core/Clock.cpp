/*
 * Advances scaled and unscaled time once per frame and banks the scaled part for fixed steps.
 * takeFixedSteps() withdraws whole steps from that bank, and beginFixedStep() and endFixedStep()
 * bracket a single step.
 */
#include "engine/core/Clock.h"

#include <algorithm>

namespace offroad {

void Clock::beginFrame(float realFrameTime) {
    realFrameTime = std::max(0.0f, realFrameTime);
    unscaledDeltaTime_ = realFrameTime;
    unscaledTime_ += realFrameTime;
    // The cap applies before scaling and only to scaled time; unscaled time takes the whole frame.
    deltaTime_ = std::min(realFrameTime, kMaxFrameTime) * timeScale_;
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
    ++frameCount_;
}

void Clock::setTimeScale(float scale) {
    timeScale_ = std::max(0.0f, scale);
}

void Clock::setFixedDeltaTime(float step) {
    fixedDeltaTime_ = std::max(kMinFixedStep, step);
}

int Clock::takeFixedSteps(int maxSteps) {
    int steps = 0;
    // With a step of 0.02 and 0.05 banked, this yields 2 steps and leaves 0.01 for later frames.
    while (accumulator_ >= fixedDeltaTime_ && steps < maxSteps) {
        accumulator_ -= fixedDeltaTime_;
        ++steps;
    }
    // Time that could not be stepped is dropped rather than carried into ever longer frames.
    if (steps == maxSteps) accumulator_ = std::min<double>(accumulator_, fixedDeltaTime_);
    return steps;
}

void Clock::beginFixedStep() {
    inFixedStep_ = true;
    fixedTime_ += fixedDeltaTime_;
}

void Clock::endFixedStep() {
    inFixedStep_ = false;
}

}  // namespace offroad
