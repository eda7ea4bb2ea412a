#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The publisher glue's sample scene component for tracking consent. It has no behaviour; scenes
// may carry it as the glue's samples do.
class TrackingConsentExample : public Component {
    OFFROAD_COMPONENT(TrackingConsentExample)
};

}  // namespace offroad
