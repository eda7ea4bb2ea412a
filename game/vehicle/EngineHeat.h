#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

class Image;
class RawImage;
class VehicleController;

// The engine's heat, on the HUD object "GUIEngine". Driving heats the engine by
// frame time × throttle × (engine speed ÷ maximum engine speed) × 0.25 with front-wheel drive
// ("Normal"), × 0.5 with rear-wheel drive only ("High", "Reverse"). Out of water it cools by
// Δt² + 0.25 × Δt × (1 − throttle) a frame, but only once the throttle has been off for five
// seconds; in water by 1000 × Δt² + 0.25 × Δt × (1 − throttle), so about 1000 × Δt a second.
// Above 0.9 of the vehicle's heat limit the icon pulses and "HeatHigh" is typed into the info
// text, every ten seconds at most; above the limit the engine fails once, for good, and the
// mission fails eight seconds later.
class EngineHeat : public Component {
    OFFROAD_COMPONENT(EngineHeat)
  public:
    static constexpr float kWaterCooling = 1000;
    static constexpr float kSteamRatio = 0.2f;
    static constexpr float kWarningRatio = 0.9f;
    static constexpr float kCoolingDelay = 5;  // seconds of throttle off before cooling
    static constexpr float kWarningHold = 10;  // seconds between two warnings
    static constexpr float kFailureDelay = 8;  // seconds from engine failure to mission failure

    float Heat = 0;
    Ref<GameObject> Mist;  // smoke at the bonnet of a failed engine
    Ref<GameObject> Fiss;  // steam of a hot engine meeting water
    Ref<Transform> HeatMeter;
    Ref<Image> HeatFiller;
    Ref<RawImage> HeatIc;
    std::string TissSound;
    std::string TekerSesi;  // the wheels' swish in water, fetched from here by the tyres

    void GetinWater();
    void GetoutWater();
    // Starts the cooling timer as a throttle release does; for scene controls.
    void Dusur();

    float heatRatio() const { return HeatLimit > 0 ? Heat / HeatLimit : 0.0f; }
    bool engineDown() const { return down; }

    void start() override;
    void update() override;

  private:
    VehicleController* car();
    void heatStep(VehicleController& car, float dt);
    void showGauge();
    void warn();
    void EngineDown(VehicleController& car);
    Vec3 bonnetPosition(const VehicleController& car) const;
    Routine coolLater();
    Routine holdWarning();
    Routine failLater();

    Ref<VehicleController> myCar;
    float water = 1;
    bool down = false;
    Ref<GameObject> myKapot;
    float HeatLimit = 0;
    bool MsgOnce = false;
    bool Dus = false;
    bool BirKereci = false;
    bool missingCarLogged_ = false;
};

}  // namespace offroad
