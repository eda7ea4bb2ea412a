#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Keeps one persistent instance for the publisher's social features; it has no other behaviour.
class OrvaneSocial : public Component {
    OFFROAD_COMPONENT(OrvaneSocial)
  public:
    static OrvaneSocial* _instance;
    void awake() override;
    void onDestroy() override;
};

}  // namespace offroad
