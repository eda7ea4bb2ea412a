#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Math.h"
#include "engine/scene/Service.h"

namespace offroad {

class Runtime;

// What the player does this frame: keys, the "Horizontal" and "Vertical" axes, the primary
// pointer (first finger or mouse) and the device tilt. The window layer, a playtest script or a
// test feeds it; gameplay reads it.
//
// Presses and releases fed between frames are latched at the start of the next frame, so
// "went down this frame" is true for exactly one frame, however many times it is asked.
class Input : public Service {
  public:
    explicit Input(Runtime& runtime);

    // Feeding. Key names are case-insensitive ("x", "left", "space").
    void pressKey(std::string_view key);
    void releaseKey(std::string_view key);
    void pressPointer(const Vec2& position);
    void movePointer(const Vec2& position);
    void releasePointer();
    // Device acceleration in g, x to the right of the screen, y up it, z out of it.
    void setAcceleration(const Vec3& acceleration) { acceleration_ = acceleration; }
    // Holds an axis at `value` (clamped to -1..1) on top of its keys until set back to 0.
    void setAxis(std::string_view axis, float value);

    // Reading.
    bool getKey(std::string_view key) const;
    bool getKeyDown(std::string_view key) const;
    bool getKeyUp(std::string_view key) const;
    // -1..1 from the arrow and WASD keys plus any value set on the axis. An axis other than
    // "Horizontal" and "Vertical" throws EngineError: it is not set up.
    float getAxis(std::string_view axis) const;
    bool pointerDown() const { return pointer_.down; }
    bool pointerHeld() const { return pointer_.held; }
    bool pointerUp() const { return pointer_.up; }
    Vec2 pointerPosition() const { return pointer_.position; }
    Vec3 acceleration() const { return acceleration_; }

    void beginFrame() override;

  private:
    struct Keys {
        std::unordered_set<std::string> held, down, up;
    };
    struct Pointer {
        bool held = false, down = false, up = false;
        bool pendingDown = false, pendingUp = false;
        Vec2 position{0.0f};
    };
    float keyAxis(std::string_view negative1, std::string_view negative2,
                  std::string_view positive1, std::string_view positive2) const;

    Keys keys_;
    Keys pending_;  // fed since the last frame began: only `down` and `up` are used
    Pointer pointer_;
    Vec3 acceleration_{0.0f};
    std::unordered_map<std::string, float> scriptedAxes_;
};

}  // namespace offroad
