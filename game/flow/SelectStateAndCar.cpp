#include "game/flow/SelectStateAndCar.h"

#include "engine/platform/PreferencesStore.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(SelectStateAndCar, Component) {
    OFFROAD_FIELD(States);
    OFFROAD_FIELD(vehicles);
    OFFROAD_FIELD(MaxState);
    OFFROAD_FIELD(CurrentState);
}

namespace {
constexpr int kCareer = 0;
constexpr int kFreeDrive = 1;

void setChildActive(Transform& holder, int index, bool active) {
    if (index < holder.childCount()) holder.child(index).gameObject().setActive(active);
}
}  // namespace

void SelectStateAndCar::start() {
    PreferencesStore& prefs = runtime().prefs();
    runtime().service<QualitySettings>().setQualityLevel(prefs.getInt("Quality"));
    // A scene opened without a chosen state keeps its own; a misread value keeps it too.
    if (prefs.hasKey("LevelState")) CurrentState = prefs.getInt("LevelState", CurrentState);
    if (!States) runtime().log().error("State'i seçmedin");
    if (!vehicles) runtime().log().error("Vehicles'i seçmedin");
    if (!States || !vehicles) return;
    switch (prefs.getInt("GameMode")) {
        case kCareer:
            selectMission();
            break;
        case kFreeDrive:
            selectFreeVehicle();
            break;
        default:
            break;
    }
}

void SelectStateAndCar::selectMission() {
    for (int i = 0; i < States->childCount(); ++i) {
        const bool chosen = i == CurrentState;
        States->child(i).gameObject().setActive(chosen);
        setChildActive(*vehicles, i, chosen);
    }
    releaseVehicle(CurrentState, "mission state");
}

// No mission state stays active, so free drive has no trigger, event or finish.
void SelectStateAndCar::selectFreeVehicle() {
    const int chosen = runtime().prefs().getInt("FreeCarNo");
    for (int i = 0; i < States->childCount(); ++i) {
        States->child(i).gameObject().setActive(false);
        setChildActive(*vehicles, i, i == chosen);
    }
    releaseVehicle(chosen, "FreeCarNo");
}

// The chosen vehicle leaves its holder so that it moves freely in the world. An index outside
// the scene's states has no vehicle: nothing is active, and the log says why.
void SelectStateAndCar::releaseVehicle(int index, const char* what) {
    const int states = States->childCount();
    if (index < 0 || index >= states || index >= vehicles->childCount()) {
        runtime().log().errorf("{} {} is outside the {} states of this scene; no vehicle is active",
                               what, index, states);
        return;
    }
    vehicles->child(index).detachFromParent();
}

}  // namespace offroad
