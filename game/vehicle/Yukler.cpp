#include "game/vehicle/Yukler.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/camera/Kamera.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/missions/Bullet.h"

namespace offroad {

OFFROAD_REGISTER(Yukler, Component) {}

namespace {
constexpr float kFailSeconds = 3;
}  // namespace

void Yukler::awake() {
    if (runtime().prefs().getInt("GameMode") == 0) return;
    if (Transform* group = transform().parent()) runtime().destroy(group->gameObject());
}

void Yukler::onCollisionEnter(const Collision& collision) {
    const Transform& root = collision.root();
    runtime().log().write(LogLevel::Info, "debug",
                          gameObject().name() + " touched " + root.gameObject().tag());
    Transform* group = transform().parent();
    if (root.gameObject().compareTag("Player") || !group || !group->parent()) return;
    // What carries the load (a trailer hauled behind the vehicle, its boards, the other pieces)
    // is no more a loss than the vehicle's own bed.
    const Transform& carrier = *group->parent();
    const Transform& touched = collision.collider->transform();
    if (&touched == &carrier || touched.isChildOf(carrier)) return;
    // A round that strikes a crate is a hit on the vehicle (it costs a point of damage); a 50 g
    // bullet does not knock a crate off the bed.
    if (collision.gameObject().getComponent<Bullet>()) return;
    loseLoad(*group);
}

void Yukler::loseLoad(Transform& group) {
    Runtime& rt = runtime();
    // Detaching comes first, since this is what makes the contacts of the other pieces return
    // early.
    group.detachFromParent();
    rt.sendMessage(rt.require("InfoText"), "LangThis", std::string("FelltCargo"));
    if (GameObject* camera = rt.findWithTag("MainCamera"))
        camera->requireComponent<Kamera>().Inside = false;
    Transform& rig = rt.require("CamObject").transform();
    rig.setParent(&transform());
    // Placed on the piece after the parenting, so the rig starts at the piece and then moves with
    // it.
    rig.setPosition(transform().position());
    startRoutine(failLater());
}

Routine Yukler::failLater() {
    co_await waitSeconds(kFailSeconds);
    levelController(runtime()).GameFailed = true;
}

}  // namespace offroad
