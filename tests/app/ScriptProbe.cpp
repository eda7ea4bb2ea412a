#include "ScriptProbe.h"

#include "engine/core/EngineError.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad::test {

OFFROAD_REGISTER(ScriptProbe, Component) {
    t.field("Done", &ScriptProbe::Done);
    t.field("Count", &ScriptProbe::Count);
    t.field("Level", &ScriptProbe::Level);
    t.field("Label", &ScriptProbe::Label);
    t.field("Marks", &ScriptProbe::Marks);
    t.field("Target", &ScriptProbe::Target);
    t.field("LoadScene", &ScriptProbe::LoadScene);
    t.field("LoadAfter", &ScriptProbe::LoadAfter);
    t.field("FailOnAwake", &ScriptProbe::FailOnAwake);
    t.field("FailOnStart", &ScriptProbe::FailOnStart);
    t.field("SaveOnDestroy", &ScriptProbe::SaveOnDestroy);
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
        LoadScene.clear();
    }
}

}  // namespace offroad::test

namespace offroad::test {

void ScriptProbe::onDestroy() {
    if (SaveOnDestroy) runtime().prefs().setInt("ProbeGone", 1);
}

}  // namespace offroad::test
