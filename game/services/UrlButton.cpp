/*
 * Exposes the link as a field and the click as a handler; a click reports the event before handing
 * the link to the opener.
 */
#include "game/services/UrlButton.h"

#include "engine/platform/UrlOpener.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/services/OrvaneAnalytics.h"

namespace offroad {

OFFROAD_REGISTER(UrlButton, Component) {
    t.field("url", &UrlButton::url);
    t.handler("OpenURL", &UrlButton::OpenURL);
}

void UrlButton::OpenURL() {
    OrvaneAnalytics::NewDesignEvent(runtime(), "", "");
    runtime().service<UrlOpener>().open(url);
}

}  // namespace offroad
