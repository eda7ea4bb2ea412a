#pragma once

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace offroad {

// A canvas awning that darkens when wet: in a trigger tagged "Water" its tint blends towards
// black by lerp(tint, black, frame time) a frame (about 63 % in a second), and out of it back
// towards white thirty times slower.
class Tente : public Component {
    OFFROAD_COMPONENT(Tente)
  public:
    static constexpr float kDrying = 30;  // drying is this many times slower than wetting

    bool Islak = false;
    MaterialPtr MyMat;
    Color MyColor{1.0f};

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void update() override;
};

}  // namespace offroad
