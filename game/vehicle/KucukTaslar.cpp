/*
 * The lump first finds its wheel, retrying each frame until the tyre script above it supplies one,
 * and only then starts timing. Time adds up across stops, since the timer is not reset.
 */
#include "game/vehicle/KucukTaslar.h"

#include "engine/physics/WheelCollider.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/vehicle/TekerScripti.h"

namespace offroad {

OFFROAD_REGISTER(KucukTaslar, Component) {
    t.field("myTimer", &KucukTaslar::myTimer);
    t.field("myLimit", &KucukTaslar::myLimit);
}

void KucukTaslar::awake() {
    // The upper bound is exclusive, hence the + 1 that lets 14 be drawn.
    myLimit = static_cast<float>(runtime().random().range(kMinLimit, kMaxLimit + 1));
}

void KucukTaslar::update() {
    if (!myWheel) {
        findWheel();
        return;
    }
    if (myWheel->rpm() > TekerScripti::kMinRpm) myTimer += runtime().clock().deltaTime();
    if (myTimer > myLimit && transform().childCount() > 0) dropStones();
}

// The lump hangs under child 0 of the wheel model that carries the tyre script.
void KucukTaslar::findWheel() {
    const Transform* holder = transform().parent();
    const Transform* model = holder ? holder->parent() : nullptr;
    if (!model) return;
    if (auto* tyre = model->gameObject().getComponent<TekerScripti>()) myWheel = tyre->myWheel;
}

void KucukTaslar::dropStones() {
    Transform& stones = transform().child(0);
    stones.gameObject().setActive(true);
    // The stones must leave the lump before it is destroyed, or they would go with it as its
    // children.
    stones.setParent(transform().parent(), true);
    runtime().destroy(gameObject());
}

}  // namespace offroad
