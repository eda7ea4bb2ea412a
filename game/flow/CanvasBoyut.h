#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A marker the canvases carry; it has no behaviour of its own.
class CanvasBoyut : public Component {
    OFFROAD_COMPONENT(CanvasBoyut)
};

}  // namespace offroad
