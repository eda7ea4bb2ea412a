#include "engine/ui/RawImage.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(RawImage, Graphic) {
    t.field("texture", &RawImage::texture);
    t.field("uvRect", &RawImage::uvRect);
}

}  // namespace offroad
