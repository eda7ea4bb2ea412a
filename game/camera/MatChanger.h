#pragma once

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace offroad {

// Makes scenery that blocks the camera's view of the vehicle see-through for 20 s: the object
// leaves the ray-cast layers, so the camera's next view test passes it, and its material fades
// to a third of its opacity. Then the object comes back and this component removes itself.
class MatChanger : public Component {
    OFFROAD_COMPONENT(MatChanger)
  public:
    static constexpr float kSeconds = 20;

    void awake() override;
    void update() override;

  private:
    Routine restoreLater();

    MaterialPtr StabilMaterial;
    MaterialPtr TempMaterial;  // the same material: the fade works on the renderer's own copy
    float TS = 1;
};

}  // namespace offroad
