#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

class Image;
class Slider;
class Text;

// The options, on the object "OptionsMenu" whose child 0 is the panel. Each control stores its
// preference at once and tells whoever depends on it: sound ("Audio") through "AudioSet" to the
// main camera, vibration ("Vibration"), steering sensitivity ("Sensitivity" = slider × 4) through
// "checkSens" and steering method ("SteerMethod", 0 tilt, 1 wheel, 2 buttons) through
// "checkSteer" to the vehicle tagged "Player", and the graphics tier ("Quality", up to
// "QualityMax") through "QualityCheck" to "Terrain" and every object tagged "Water".
// Tier icons: gray above "QualityMax" (their buttons removed), green for the current tier, red
// for the others.
class OptionsMenu : public Component {
    OFFROAD_COMPONENT(OptionsMenu)
  public:
    static constexpr int kTiers = 4;
    static constexpr int kSteerMethods = 3;

    Ref<Image> AudioI;
    Ref<Image> VibraI;
    Ref<Slider> mySlider;
    Ref<Text> SliderText;
    std::vector<Ref<Image>> Qualities;
    std::vector<Ref<Image>> QuaButtons;
    std::vector<Ref<GameObject>> WaterQualities;
    std::vector<Ref<Transform>> Steerings;
    Ref<Transform> SteerSelector;

    void Audio();
    void Vibration();
    void Sensitivity(float x);
    void QualityChange(int x);
    void SteeringMethod(int x);
    // Shows or hides the panel (the menu's options button; a level's goes through its
    // controller).
    void OptionsOnOff();

    void start() override;
    // While the panel shows: the slider's value as a percentage, and the sensitivity from it.
    void update() override;

  private:
    bool panelShown() const;
    void colourSwitch(const char* key, const Ref<Image>& icon);
    void colourTiers();
    void placeSelector(int method);
    void tellVehicle(const char* message);
};

}  // namespace offroad
