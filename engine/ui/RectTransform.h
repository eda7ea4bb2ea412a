#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace offroad {

// The canvas layout of a UI object, beside its Transform: where its pivot sits relative to its
// anchor (`anchoredPosition`, canvas units), its size, and the pivot as a fraction of that size
// (0.5, 0.5 is the centre), about which resizing happens. The anchors are fractions of the
// parent's rectangle (0, 0 its lower left corner): equal anchors pin the object to that point of
// the parent (a pedal to the lower right corner); apart, the object stretches with the parent
// and `sizeDelta` is what it adds to the anchors' span.
class RectTransform : public Component {
    OFFROAD_COMPONENT(RectTransform)
  public:
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};

    // The rectangle relative to the pivot: x, y of its lower-left corner, then width, height.
    Vec4 rect() const;
};

}  // namespace offroad
