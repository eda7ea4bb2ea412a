#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Holds a consent panel that a button in the scene can open on demand; one persistent instance.
class OrvaneGdpr : public Component {
    OFFROAD_COMPONENT(OrvaneGdpr)
  public:
    static OrvaneGdpr* _instance;
    Ref<GameObject> GDPRpanel;

    void ShowGDPR();

    void awake() override;
    void onDestroy() override;
};

}  // namespace offroad
