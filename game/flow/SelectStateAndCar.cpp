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

// The holder may keep more vehicles than the scene has states (free-drive-only vehicles): every
// one but the chosen is put away.
void SelectStateAndCar::selectMission() {
    for (int i = 0; i < States->childCount(); ++i)
        States->child(i).gameObject().setActive(i == CurrentState);
    showOnlyVehicle(CurrentState);
    if (CurrentState < 0 || CurrentState >= States->childCount() ||
        CurrentState >= vehicles->childCount()) {
        reportNoVehicle("mission state", CurrentState, States->childCount(), "states");
        return;
    }
    releaseVehicle(CurrentState);
}

// No mission state stays active, so free drive has no trigger, event or finish. A free vehicle
// need not have a mission of its own: the holder's child count bounds the choice.
void SelectStateAndCar::selectFreeVehicle() {
    const int chosen = runtime().prefs().getInt("FreeCarNo");
    for (int i = 0; i < States->childCount(); ++i)
        States->child(i).gameObject().setActive(false);
    showOnlyVehicle(chosen);
    if (chosen < 0 || chosen >= vehicles->childCount()) {
        reportNoVehicle("FreeCarNo", chosen, vehicles->childCount(), "vehicles");
        return;
    }
    releaseVehicle(chosen);
}

void SelectStateAndCar::showOnlyVehicle(int index) {
    for (int i = 0; i < vehicles->childCount(); ++i)
        vehicles->child(i).gameObject().setActive(i == index);
}

// An index outside the scene has no vehicle: nothing is active, and the log says why.
void SelectStateAndCar::reportNoVehicle(const char* what, int index, int count,
                                        const char* counted) {
    runtime().log().errorf("{} {} is outside the {} {} of this scene; no vehicle is active", what,
                           index, count, counted);
}

// The chosen vehicle leaves its holder so that it moves freely in the world.
void SelectStateAndCar::releaseVehicle(int index) {
    vehicles->child(index).detachFromParent();
}

}  // namespace offroad
