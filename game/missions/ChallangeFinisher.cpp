#include "game/missions/ChallangeFinisher.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/sdk/GameServices.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(ChallangeFinisher, Component) {
    t.field("myText", &ChallangeFinisher::myText);
    t.field("Im1", &ChallangeFinisher::Im1);
    t.field("Im2", &ChallangeFinisher::Im2);
    t.field("myFill", &ChallangeFinisher::myFill);
    t.field("AchivCode", &ChallangeFinisher::AchivCode);
    t.field("Count", &ChallangeFinisher::Count);
    t.field("Once", &ChallangeFinisher::Once);
}

namespace {
constexpr float kSpin1 = 160;  // degrees a second
constexpr float kSpin2 = 80;
}  // namespace

// Rounded half away from zero, as the numeric pattern rounds; the colon is only a divider.
std::string ChallangeFinisher::formatTime(float seconds) {
    const std::string digits = fmt::format("{:04d}", std::lround(seconds));
    return digits.substr(0, digits.size() - 2) + ":" + digits.substr(digits.size() - 2);
}

std::string ChallangeFinisher::recordKey(int buildIndex, int levelState) {
    return fmt::format("Challange{}{}", buildIndex, levelState);
}

void ChallangeFinisher::start() {
    Runtime& rt = runtime();
    rt.require("Sayacs").childObject(0).setActive(true);
    myText = rt.require("FilText").requireComponent<Text>();
    Im1 = rt.require("Rotate1").requireComponent<RawImage>();
    Im2 = rt.require("Rotate2").requireComponent<RawImage>();
    myFill = rt.require("FillerT").requireComponent<Image>();
}

void ChallangeFinisher::update() {
    const float dt = runtime().clock().deltaTime();
    if (!Once) Count += dt;
    spinRing(dt);
    Im1->transform().rotate({0, 0, kSpin1 * dt});
    Im2->transform().rotate({0, 0, kSpin2 * dt});
    myText->text = formatTime(Count);
}

// The ring turns direction at full and at empty, so it fills in one second and empties in the
// next, for as long as the HUD shows.
void ChallangeFinisher::spinRing(float dt) {
    Image& fill = *myFill;
    if (fill.fillAmount() == 1.0f) fill.fillClockwise = true;
    if (fill.fillAmount() == 0.0f) fill.fillClockwise = false;
    fill.setFillAmount(fill.fillAmount() + (fill.fillClockwise ? -dt : dt));
}

void ChallangeFinisher::onTriggerEnter(Collider& other) {
    if (Once || !isPlayerBody(other)) return;
    Once = true;
    keepBestTime();
    GameServices& services = runtime().service<GameServices>();
    if (!AchivCode.empty() && services.isSignedIn())
        services.reportScore(AchivCode, static_cast<std::int64_t>(std::floor(Count * 1000.0)));
    GameObject& vehicle = bodyObjectOf(other);
    vehicle.requireComponent<VehicleController>().driverControl = false;
    vehicle.requireComponent<Rigidbody>().setVelocity(Vec3(0.0f));
    finishLevel(runtime());
}

// A record left as a whole number (written by hand or by an older build) is still a time in
// seconds: it is compared as one, not read as no record and overwritten by a slower run. A
// record that is no number at all (NaN, infinite) is no record.
void ChallangeFinisher::keepBestTime() {
    PreferencesStore& prefs = runtime().prefs();
    const std::string key =
        recordKey(runtime().scenes().activeBuildIndex(), prefs.getInt("LevelState"));
    const auto stored = prefs.read(key);
    if (stored) {
        const float best = std::visit([](auto v) { return static_cast<float>(v); }, *stored);
        if (std::isfinite(best) && best <= Count) return;
    }
    prefs.setFloat(key, Count);
}

}  // namespace offroad
