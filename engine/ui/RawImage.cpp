/*
 * Registers the texture and the part of it to show.
 */
#include "engine/ui/RawImage.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(RawImage, Graphic) {
    OFFROAD_FIELD(texture);
    OFFROAD_FIELD(uvRect);
}

}  // namespace offroad
