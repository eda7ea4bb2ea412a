#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class VehicleController;

// On every water volume (a trigger). Tells "GUIEngine" when a collider of the vehicle tagged
// "Player" enters ("GetinWater") and leaves ("GetoutWater"), tells the main camera's
// CamUnderWater when the camera dips under, and while the vehicle stays in, keeps its wet spray
// at 200 particles a second, its tyres washed ("_Blend" 0) and gripping as on the "wet" surface.
//
// Each "Player" collider counts on its own: the first one out ends the in-water cooling.
class WaterTrigger : public Component {
    OFFROAD_COMPONENT(WaterTrigger)
  public:
    static constexpr float kSprayRate = 200;

    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  private:
    static void wetTyres(VehicleController& car, bool wet);
    void tellCamera(Collider& other, bool under);
    void tellEngine(const char* message);

    bool missingEngineLogged_ = false;
};

}  // namespace offroad
