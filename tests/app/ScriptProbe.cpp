/*
 * Exposes a component's fields and handlers by name, so scene data and scripts can set it up and
 * drive it, and makes its lifecycle hooks misbehave on request. Each hook reads its own setting: a
 * throw on awake or start, a scene load from update, a preference written on destroy. With the
 * default values none of the hooks does anything.
 */
#include "ScriptProbe.h"

#include "engine/core/EngineError.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad::test {

OFFROAD_REGISTER(ScriptProbe, Component) {
    OFFROAD_FIELD(Done);
    OFFROAD_FIELD(Count);
    OFFROAD_FIELD(Level);
    OFFROAD_FIELD(Label);
    OFFROAD_FIELD(Marks);
    OFFROAD_FIELD(Target);
    OFFROAD_FIELD(LoadScene);
    OFFROAD_FIELD(LoadAfter);
    OFFROAD_FIELD(FailOnAwake);
    OFFROAD_FIELD(FailOnStart);
    OFFROAD_FIELD(SaveOnDestroy);
    t.handler("Finish", &ScriptProbe::Finish);
    t.handler("Add", &ScriptProbe::Add);
    t.handler("SetLevel", &ScriptProbe::SetLevel);
    t.handler("SetLabel", &ScriptProbe::SetLabel);
    t.handler("Point", &ScriptProbe::Point);
}

void ScriptProbe::awake() {
    if (FailOnAwake) throw EngineError("probe failed on purpose");
}

void ScriptProbe::start() {
    if (FailOnStart) throw EngineError("probe failed on purpose");
}

void ScriptProbe::update() {
    if (!LoadScene.empty() && runtime().clock().time() >= LoadAfter) {
        runtime().scenes().loadScene(LoadScene);
        // The emptied name makes the load happen once; otherwise each later update past LoadAfter
        // would request the scene again.
        LoadScene.clear();
    }
}

}  // namespace offroad::test

namespace offroad::test {

void ScriptProbe::onDestroy() {
    if (SaveOnDestroy) runtime().prefs().setInt("ProbeGone", 1);
}

}  // namespace offroad::test
