#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

// Sends guide arrows along a path, one every `Waiter` seconds, but only in the frames its marker
// (a child carrying ArrowChild and a renderer) is in view: each arrow is a copy of `Arrow`, made
// at the director, coloured `myColor` on its first two children, running along `Path` at `Speed`
// of the path a second and peaking at `Scale` in size. An arrow already on its way runs to its
// end whatever the marker does.
class DirectorScript : public Component {
    OFFROAD_COMPONENT(DirectorScript)
  public:
    std::vector<Ref<Transform>> Path;
    float Speed = 0;
    float Scale = 1;
    Color myColor{1.0f};
    float Waiter = 0;
    Ref<GameObject> Arrow;
    bool Work = false;

    // Spawns an arrow at once, whatever the spacing; for scene controls.
    void Trigger();

    void awake() override;
    void update() override;

  private:
    Routine spawn();

    bool LoopBool = true;
};

}  // namespace offroad
