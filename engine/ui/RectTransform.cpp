/*
 * Registers the layout fields and derives the rectangle around the pivot from them.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(RectTransform, Component) {
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
}

// The default size and pivot give (-50, -50, 100, 100); the anchors play no part.
Vec4 RectTransform::rect() const {
    return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

}  // namespace offroad
