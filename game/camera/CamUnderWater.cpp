#include "game/camera/CamUnderWater.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(CamUnderWater, Component) {
    t.field("UnderWater", &CamUnderWater::UnderWater);
    t.field("FogUnderWater", &CamUnderWater::FogUnderWater);
    t.field("FogStandart", &CamUnderWater::FogStandart);
    t.field("UnderWaterFogDist", &CamUnderWater::UnderWaterFogDist);
    t.field("NormalFogDist", &CamUnderWater::NormalFogDist);
    t.field("UnderCutOff", &CamUnderWater::UnderCutOff);
    t.field("OverCutOff", &CamUnderWater::OverCutOff);
    t.field("UnderWaterResonence", &CamUnderWater::UnderWaterResonence);
    t.field("OverWaterResonance", &CamUnderWater::OverWaterResonance);
    t.handler("AudioSet", &CamUnderWater::AudioSet);
}

// Taken at start rather than at creation: the scene's own fog is applied as the scene wakes,
// and the camera may wake before the object that sets it.
void CamUnderWater::start() {
    if (transform().childCount() > 0) transform().child(0).gameObject().setActive(false);
    const RenderSettings& render = runtime().service<RenderSettings>();
    FogStandart = render.fogColor;
    NormalFogDist = render.fogDensity;
    OverCutOff = 5000;
    OverWaterResonance = 1;
    mySounds.clear();
    for (AudioLowPassFilter* filter : runtime().findObjectsOfType<AudioLowPassFilter>())
        mySounds.emplace_back(filter);
    // Only the options would otherwise apply the sound setting, so a game switched silent would
    // play again after a relaunch. A store that never held the setting (the very first start,
    // before the defaults are written) leaves the listener as it is.
    if (runtime().prefs().hasKey("Audio")) AudioSet();
}

// A missing key reads 0: a fresh store that never had the option written is silent.
void CamUnderWater::AudioSet() {
    gameObject().requireComponent<AudioListener>().setEnabled(runtime().prefs().getInt("Audio") ==
                                                              1);
}

}  // namespace offroad
