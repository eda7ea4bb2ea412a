#include "game/ui/GetLang.h"

#include "engine/platform/DeviceInfo.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(GetLang, Component) {
    OFFROAD_FIELD(currentLang);
    t.handler("LangThis", &GetLang::LangThis);
}

// The device language is asked anew each time, so a language changed while the game runs takes
// effect with the next message.
void GetLang::LangThis(std::string key) {
    currentLang = runtime().service<DeviceInfo>().systemLanguage;
    LMan = std::make_unique<Lang>(runtime(), (dataFolder(runtime()) / "lang").string(), currentLang,
                                  false);
    runtime().log().event("infotext", LMan->getString(key));
    runtime().sendMessage(gameObject(), "Writeit", LMan->getString(key));
}

}  // namespace offroad
