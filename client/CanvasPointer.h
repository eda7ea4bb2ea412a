#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/CanvasLayout.h"

namespace offroad {

class Runtime;

// Mouse and fingers on the canvas. A press reaches the topmost object under the pointer that
// shows something or reacts, and from there the nearest object up its parents that reacts: a
// HUD control is held until that pointer lets go (several fingers hold several controls), an
// event trigger hears PointerDown, PointerUp and PointerClick, a slider follows the pointer, and
// a release over the object that was pressed clicks its button or toggle, as the playtest
// runner's click does. Pointer 0 is the mouse.
class CanvasPointer {
  public:
    // Returns whether the press landed on the canvas (it then does not orbit the camera).
    bool press(std::int64_t pointer, const Vec2& at, const std::vector<CanvasNode>& nodes);
    void move(std::int64_t pointer, const Vec2& at, const std::vector<CanvasNode>& nodes);
    void release(std::int64_t pointer, const Vec2& at, const std::vector<CanvasNode>& nodes);

    // The object the mouse holds down, for drawing it pressed.
    const GameObject* held(std::int64_t pointer = 0) const;

  private:
    struct Hold {
        Ref<GameObject> target;
        ScreenRect rect;
    };
    std::map<std::int64_t, Hold> holds_;
};

// Clicks the frontmost shown button whose shortcut is `key`; returns whether one was.
bool clickShortcut(const std::string& key, const std::vector<CanvasNode>& nodes);

// The object a pointer at `at` reaches, or null (see CanvasPointer).
GameObject* canvasTarget(const Vec2& at, const std::vector<CanvasNode>& nodes, ScreenRect* rect);

}  // namespace offroad
