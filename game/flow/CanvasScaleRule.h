#pragma once

namespace offroad {

class CanvasScaler;
class Runtime;

// The UI is laid out for a 1520-pixel-wide screen. Screens wider than 2:1 lose the amount by
// which their height ratio falls short of one half, so a tall status bar leaves room.
float canvasScaleFactor(int width, int height);

// Sets `scaler` from the runtime's screen.
void applyCanvasScaleRule(Runtime& runtime, CanvasScaler& scaler);

}  // namespace offroad
