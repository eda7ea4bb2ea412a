#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace offroad {

class GameObject;
class Runtime;

// A rectangle on the screen in pixels, y growing downwards as the window has it.
struct ScreenRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(const Vec2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// One UI object where the canvas puts it, and how many pixels a canvas unit covers there.
struct CanvasNode {
    Ref<GameObject> object;
    ScreenRect rect;
    float scale = 1.0f;
};

// Where every active object of every active canvas (a root object with a CanvasScaler) lies on
// a screen of `width` × `height` pixels, in drawing order: a parent before its children,
// siblings in their order. An object scaled to nothing is left out with its children, as the
// game hides panels that way.
//
// Placement: with a RectTransform, by its anchors, pivot, anchored position and size (canvas
// units, times the canvas scale factor); plus the transform's local position, which the game
// moves whole groups by. An object without one covers its parent, shifted by its local
// position, except for controls and labels at its parent's origin among siblings that are all
// there: those are stacked in sibling order at a standard size (a centred column, a grid of
// many tiles, a row along the bottom beside a page), and a label inside a button fills it.
std::vector<CanvasNode> layoutCanvases(Runtime& runtime, int width, int height);

}  // namespace offroad
