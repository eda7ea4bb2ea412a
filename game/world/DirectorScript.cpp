/*
 * Two flags gate the spawning: Work is a request made for the current frame, and LoopBool tells
 * that the spacing has passed. When both are set, update starts spawn, which copies the arrow,
 * hands it the path and speed, and raises LoopBool again after the wait.
 */
#include "game/world/DirectorScript.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/world/ArrowScript.h"

namespace offroad {

OFFROAD_REGISTER(DirectorScript, Component) {
    t.field("Path", &DirectorScript::Path);
    t.field("Speed", &DirectorScript::Speed);
    t.field("Scale", &DirectorScript::Scale);
    t.field("myColor", &DirectorScript::myColor);
    t.field("Waiter", &DirectorScript::Waiter);
    t.field("Arrow", &DirectorScript::Arrow);
    t.field("Work", &DirectorScript::Work);
    t.field("LoopBool", &DirectorScript::LoopBool);
    t.handler("Trigger", &DirectorScript::Trigger);
}

void DirectorScript::awake() {
    // Set again here so that the first request goes through whatever value the registered field
    // held.
    LoopBool = true;
}

void DirectorScript::update() {
    if (Work && LoopBool) {
        // Lowered before the routine starts, so requests in the frames that follow do not spawn
        // more arrows during the wait.
        LoopBool = false;
        startRoutine(spawn());
    }
    // Cleared even when no arrow was due, so a request made during the wait does not linger until
    // its end.
    Work = false;
}

void DirectorScript::Trigger() {
    LoopBool = false;
    startRoutine(spawn());
}

Routine DirectorScript::spawn() {
    GameObject& arrow =
        runtime().instantiate(Arrow.require(), transform().position(), Quat{1, 0, 0, 0});
    arrow.setActive(true);  // the original may be parked, inactive, under the director
    ArrowScript& runner = arrow.requireComponent<ArrowScript>();
    runner.Path = Path;
    runner.Speed = Speed;
    runner.ScaleFactor = Scale;
    // An arrow with fewer than two children is coloured as far as it goes.
    for (int i = 0; i < std::min(2, arrow.childCount()); ++i) {
        auto* part = arrow.childObject(i).getComponent<Renderer>();
        if (part && part->sharedMaterial()) part->material()->setColor(myColor);
    }
    co_await waitSeconds(Waiter);
    LoopBool = true;
}

}  // namespace offroad
