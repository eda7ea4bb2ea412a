#include "game/flow/ReklamInterstitial.h"

#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistration.h"
#include "game/flow/RatePlugin.h"
#include "game/services/AdsManager.h"

namespace offroad {

OFFROAD_REGISTER(ReklamInterstitial, Component) {
    t.handler("Show", &ReklamInterstitial::Show);
}

namespace {
constexpr const char* kCounterKey = "countHowManyTimes";
// The prompt first becomes possible on the ninth counted scene start.
constexpr int kFirstPromptCount = 8;
}  // namespace

void ReklamInterstitial::awake() {
    countTowardsRatePrompt();
}

// From the ninth counted start on, every second start has a one-in-three chance of the prompt;
// once it has been shown the count starts again.
void ReklamInterstitial::countTowardsRatePrompt() {
    PreferencesStore& prefs = runtime().prefs();
    const int count = prefs.getInt(kCounterKey);
    if (count >= kFirstPromptCount && count % 2 == 0 && runtime().random().range(1, 4) == 2) {
        RatePlugin::show(runtime(), kStorePackage);
        prefs.setInt(kCounterKey, 0);
    } else {
        prefs.setInt(kCounterKey, count + 1);
    }
}

// The target is already stored under "LoadLevel" by whoever sent "Show".
void ReklamInterstitial::Show() {
    Runtime* rt = &runtime();
    AdsManager::live().ShowInterstitialTimer([rt] { rt->scenes().loadScene("Loading"); });
}

}  // namespace offroad
