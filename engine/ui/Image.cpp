/*
 * Registers the image's fields; the fill amount goes through its setter, so 1.5 in a scene is
 * stored as 1.
 */
#include "engine/ui/Image.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Image, Graphic) {
    OFFROAD_FIELD(sprite);
    OFFROAD_FIELD(fillMethod);
    OFFROAD_FIELD(fillClockwise);
    t.property("fillAmount", &Image::fillAmount, &Image::setFillAmount);
}

void Image::setFillAmount(float amount) {
    fillAmount_ = math::clamp01(amount);
}

}  // namespace offroad
