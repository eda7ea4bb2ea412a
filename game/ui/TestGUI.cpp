/*
 * Builds a temporary Lang from the `language` field at each enabling, so a changed field takes
 * effect the next time the component is enabled.
 */
#include "game/ui/TestGUI.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/ui/Lang.h"

namespace offroad {

OFFROAD_REGISTER(TestGUI, Component) {
    OFFROAD_FIELD(language);
}

void TestGUI::onEnable() {
    Lang lang(runtime(), langFilePath(runtime()).string(), language, false);
    gameObject().setName(lang.getString("app_name"));
}

}  // namespace offroad
