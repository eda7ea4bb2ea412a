#include "game/flow/Quality.h"

#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Quality, Component) {
    OFFROAD_FIELD(Value);
}

int Quality::tierFor(float memoryMB, int processorCount) {
    if (memoryMB > 4000.0f) return 3;
    if (memoryMB > 3000.0f) return 2;
    if (memoryMB > 2000.0f) return 1;
    if (memoryMB > 1000.0f && processorCount >= 3) return 1;
    return 0;
}

// A level left while paused or slowed down must leave no trace here, so the time scale is reset
// on every start, also long after the first run.
void Quality::start() {
    runtime().clock().setTimeScale(1.0f);
    const DeviceInfo& device = runtime().service<DeviceInfo>();
    Value = static_cast<float>(device.systemMemoryMB + device.graphicsMemoryMB);
    if (runtime().prefs().hasKey("Quality")) return;
    writeFirstRunDefaults();
}

void Quality::writeFirstRunDefaults() {
    PreferencesStore& prefs = runtime().prefs();
    QualitySettings& quality = runtime().service<QualitySettings>();
    const int tier = tierFor(Value, runtime().service<DeviceInfo>().processorCount);
    prefs.setInt("Quality", tier);
    prefs.setInt("QualityMax", tier);
    quality.setQualityLevel(tier);
    runtime().log().info(std::to_string(quality.qualityLevel()));
    prefs.setInt("Audio", 1);
    prefs.setInt("Vibration", 1);
    prefs.setFloat("Sensitivity", 2.0f);
    prefs.setInt("SteerMethod", 1);
    quality.setQualityLevel(prefs.getInt("Quality"));
}

}  // namespace offroad
