#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace offroad {

// The canvas layout of a UI object, beside its Transform: where its pivot sits relative to its
// anchor (`anchoredPosition`, canvas units), its size, and the pivot as a fraction of that size
// (0.5, 0.5 is the centre), about which resizing happens.
class RectTransform : public Component {
    OFFROAD_COMPONENT(RectTransform)
  public:
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};

    // The rectangle relative to the pivot: x, y of its lower-left corner, then width, height.
    Vec4 rect() const;
};

}  // namespace offroad
