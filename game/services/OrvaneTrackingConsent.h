#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Tracking authorisation. The request exists on the other mobile platform only, so here the
// component keeps its persistent instance and asks nothing.
class OrvaneTrackingConsent : public Component {
    OFFROAD_COMPONENT(OrvaneTrackingConsent)
  public:
    static OrvaneTrackingConsent* _instance;
    void awake() override;
    void onDestroy() override;
};

}  // namespace offroad
