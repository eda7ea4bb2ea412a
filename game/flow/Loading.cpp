#include "game/flow/Loading.h"

#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/CanvasScaler.h"
#include "game/flow/CanvasScaleRule.h"

namespace offroad {

OFFROAD_REGISTER(loading, Component) {}

OFFROAD_REGISTER(Loading, Component) {
    OFFROAD_FIELD(myBar);
    OFFROAD_FIELD(myScale);
}

void loading::start() {
    const bool answered = runtime().prefs().getInt("result_gdpr", 0) != 0;
    runtime().scenes().loadScene(answered ? "Menu" : "GDPR");
}

// A "LoadLevel" that names no scene of the build would leave the player on this screen for
// good; it goes back to the menu instead.
void Loading::start() {
    const int level = runtime().prefs().getInt("LoadLevel");
    if (runtime().scenes().byIndex(level)) {
        async = runtime().scenes().loadSceneAsync(level);
    } else {
        runtime().log().errorf("LoadLevel {} names no scene of the build; back to the menu", level);
        runtime().scenes().loadScene("Menu");
    }
    canvasScale_.follow(runtime(), *myScale);
}

void Loading::update() {
    if (myScale) canvasScale_.follow(runtime(), *myScale);
    if (!async) return;
    myBar->setLocalScale({async->progress(), 1.0f, 1.0f});
}

}  // namespace offroad
