#pragma once

namespace offroad {

class CanvasScaler;
class Runtime;

// The UI is laid out for a 1520-pixel-wide screen. Screens wider than 2:1 lose the amount by
// which their height ratio falls short of one half, so a tall status bar leaves room.
float canvasScaleFactor(int width, int height);

// Sets `scaler` from the runtime's screen.
void applyCanvasScaleRule(Runtime& runtime, CanvasScaler& scaler);

// Keeps a canvas on the rule while the screen changes size under it (a window resized or
// switched to full screen mid-scene): the rule is applied on the first call and again on the
// first call that sees a new screen size. Cheap enough to call every frame.
class CanvasScaleFollower {
  public:
    void follow(Runtime& runtime, CanvasScaler& scaler);

  private:
    int width_ = -1;
    int height_ = -1;
};

}  // namespace offroad
