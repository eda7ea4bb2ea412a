/*
 * Turns the runtime's screen size into a canvas scale factor and writes it to a scaler. The
 * follower remembers the last size it handled, so an unchanged screen costs only a comparison.
 */
#include "game/flow/CanvasScaleRule.h"

#include "engine/platform/DeviceInfo.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/CanvasScaler.h"

namespace offroad {

namespace {
constexpr float kReferenceWidth = 1520.0f;
}

float canvasScaleFactor(int width, int height) {
    const float w = static_cast<float>(width);
    const float ratio = static_cast<float>(height) / w;
    // Exactly 2:1 takes the second branch, where the correction is zero.
    if (ratio > 0.5f) return w / kReferenceWidth;
    // A 2400 by 1080 screen has ratio 0.45, so 2400 / 1520 = 1.579 loses 0.05 and the factor is
    // about 1.529.
    return w / kReferenceWidth - (0.5f - ratio);
}

void applyCanvasScaleRule(Runtime& runtime, CanvasScaler& scaler) {
    const Screen& screen = runtime.service<Screen>();
    scaler.scaleFactor = canvasScaleFactor(screen.width, screen.height);
}

void CanvasScaleFollower::follow(Runtime& runtime, CanvasScaler& scaler) {
    const Screen& screen = runtime.service<Screen>();
    if (screen.width == width_ && screen.height == height_) return;
    width_ = screen.width;
    height_ = screen.height;
    applyCanvasScaleRule(runtime, scaler);
}

}  // namespace offroad
