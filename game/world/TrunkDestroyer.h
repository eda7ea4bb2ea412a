#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A zone that tells transient objects (tagged "Temporary", such as floating trunks) entering it
// to remove themselves ("DestroyNow").
class TrunkDestroyer : public Component {
    OFFROAD_COMPONENT(TrunkDestroyer)
  public:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace offroad
