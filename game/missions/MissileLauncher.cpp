/*
 * Launches missiles from a routine, so a salvo spreads over several frames while the launcher
 * stays responsive. The two message handlers and the key check in `update()` all start the same
 * `salvo()`, and each run keeps its own counter.
 */
#include "game/missions/MissileLauncher.h"

#include "engine/core/EngineError.h"
#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(MissileLauncher, Component) {
    t.field("Count", &MissileLauncher::Count);
    t.field("Dots", &MissileLauncher::Dots);
    t.field("Missile", &MissileLauncher::Missile);
    t.handler("Fire", &MissileLauncher::Fire);
    t.handler("FireNow", &MissileLauncher::FireNow);
}

void MissileLauncher::Fire() {
    startRoutine(salvo());
}

void MissileLauncher::FireNow() {
    startRoutine(salvo());
}

void MissileLauncher::update() {
    // True only in the frame the key goes down, so holding it starts one salvo, not one a frame.
    if (runtime().service<Input>().getKeyDown("f")) startRoutine(salvo());
}

Transform& MissileLauncher::randomDot() {
    if (Dots.empty()) throw EngineError(gameObject().path() + " has no launch points");
    // The upper bound has to be exclusive: three points give the indices 0 to 2.
    return Dots[runtime().random().range(0, static_cast<int>(Dots.size()))].require();
}

// The copies become children of the launcher, keeping their pose, so a launcher on a moving
// vehicle carries its missiles along.
Routine MissileLauncher::salvo() {
    // A `Count` of 0 or less fires nothing. With 3, missiles leave at 0, 0.4 and 0.8 s.
    for (int i = 0; i < Count; ++i) {
        const Vec3 position = randomDot().position();
        const Quat rotation = randomDot().rotation();
        GameObject& missile = runtime().instantiate(Missile.require(), position, rotation);
        missile.transform().setParent(&transform());
        co_await waitSeconds(kIntervalSeconds);
    }
}

}  // namespace offroad
