/*
 * Switches a HUD element between pulsing and resting as trigger callbacks report the player's
 * vehicle. start records the element's size and colour and finds the vehicle, and has to run
 * before those callbacks use them. The pulse is computed from the game clock and the recorded
 * values, not from the element's current state, so growth does not build up from step to step.
 */
#include "game/ui/TutoTextScaler.h"

#include "engine/core/Path.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/Makara.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(TutoTextScaler, Component) {
    t.field("vites", &TutoTextScaler::vites);
    t.field("kanca", &TutoTextScaler::kanca);
    t.field("myHook", &TutoTextScaler::myHook);
    t.field("myCar", &TutoTextScaler::myCar);
    t.field("myItem", &TutoTextScaler::myItem);
    t.field("mySize", &TutoTextScaler::mySize);
    t.field("StartColor", &TutoTextScaler::StartColor);
    t.field("WarnColor", &TutoTextScaler::WarnColor);
}

namespace {
constexpr float kGrowth = 1.1f;  // the pulse adds up to this much of the size again
}  // namespace

void TutoTextScaler::start() {
    // Whatever the scene set for StartColor and mySize is replaced by what the element has now.
    StartColor = myItem->gameObject().requireComponent<Image>().color;
    mySize = myItem->localScale();
    GameObject* player = runtime().findWithTag("Player");
    if (!player) throw EngineError("no vehicle tagged Player for the hint to watch");
    myCar = player->requireComponent<VehicleController>();
}

// Each asked-for action decides in turn, so with both set the hook has the last word.
void TutoTextScaler::onTriggerStay(Collider& other) {
    if (!isPlayerBody(other)) return;
    if (vites) myCar->rearWheelDrive ? rest() : pulse();
    // myHook is read only when `kanca` is set, so a hint about the lever alone can leave it empty.
    if (kanca) myHook->baglan ? rest() : pulse();
}

void TutoTextScaler::onTriggerExit(Collider& other) {
    if (isPlayerBody(other)) rest();
}

void TutoTextScaler::pulse() {
    const float time = runtime().clock().time();
    // At time 0.4 this is 0.8, making the element 1.8 times its recorded size. A full swing out
    // and back takes 1.1 s, against 2 s for the colour.
    const float grow = math::pingPong(2 * time, kGrowth);
    myItem->setLocalScale({mySize.x * (1 + grow), mySize.y * (1 + grow), mySize.z});
    const float blend = math::pingPong(time, 1);
    myItem->gameObject().requireComponent<Image>().color = glm::mix(StartColor, WarnColor, blend);
}

void TutoTextScaler::rest() {
    myItem->setLocalScale(mySize);
    myItem->gameObject().requireComponent<Image>().color = StartColor;
}

}  // namespace offroad
