#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class Image;
class LineRenderer;

// The tutorial's staged finale. The first entry of the player's vehicle fades the screen to
// black on "MenuDarkPanel" (1 s), clears away everything tagged "CanDelete", sets the truck
// down at "FinalPos" and the camera at "FinalPosC", fades back in (1/3 s) with the tow line
// drawn from "TruckHookPoint" to "AgacHookP", and ties the tree tagged "LastTarget" to the
// truck with a hinge 8 up its trunk. Once the player has pulled the tree past `KopmaAcisi`
// degrees it breaks: its two hinges go 0.3 s apart (the base, then the tow line) and the
// mission is won 2 s later.
class Finalizer : public Component {
    OFFROAD_COMPONENT(Finalizer)
  public:
    Ref<Image> Dark;
    float KopmaAcisi = 30;  // degrees of tilt at which the tree breaks

    // Breaks the tree now, whatever its tilt; it breaks only once.
    void Kopar();

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void update() override;

  private:
    void findParts();
    void fade(float dt);
    Routine finale(Ref<GameObject> vehicle);
    Routine breakTree();
    void switchOffCameraFollow(GameObject& camera, GameObject& vehicle);

    bool Karart = false;
    bool GetDet = false;
    bool HookAt = false;
    Ref<Transform> TruckHook;
    Ref<Transform> AgacHook;
    Ref<LineRenderer> myLine;
    Ref<Transform> FinalObject;
    bool Koptu = false;
    bool Once = false;
};

}  // namespace offroad
