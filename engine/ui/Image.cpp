#include "engine/ui/Image.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Image, Graphic) {
    t.field("sprite", &Image::sprite);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillClockwise", &Image::fillClockwise);
    t.property("fillAmount", &Image::fillAmount, &Image::setFillAmount);
}

void Image::setFillAmount(float amount) {
    fillAmount_ = math::clamp01(amount);
}

}  // namespace offroad
